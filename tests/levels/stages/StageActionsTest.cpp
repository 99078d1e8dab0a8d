// A stage's enter, pass and reset actions are scene events: calls bound in
// the scene file to other objects' registered operations.
#include <gtest/gtest.h>

#include "core/events/GameEvent.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "levels/objects/StageFlag.h"
#include "levels/stages/RunStageController.h"

namespace {

using engine::Json;

// Builds a two-object scene from JSON and checks that a stage's pass and reset run operations on
// another object's component. `Call` makes one binding of target, component type, operation and
// argument; the loader logs and drops one whose argument does not fit, and the stage later runs
// those that remain.
Json Call(const char* op, Json arg) {
  return Json{{"target", "Flag"}, {"type", "StageFlag"}, {"operation", op}, {"argument", arg}};
}

TEST(StageActions, PassAndResetRunTheCallsBoundInTheSceneFile) {
  engine::World world;
  // Has to exist before the scene is built, because the message is logged during loading.
  engine::LogCapture log;
  Json doc = {{"objects", Json::array({
      Json{{"name", "Stage"},
           {"components", Json::array({Json{{"type", "RunStageController"},
                                            {"OnPassActions", Json::array({Call("SetFlagState", 1)})},
                                            {"OnResetActions", Json::array({Call("SetFlagState", 2),
                                                                            Call("SetFlagState", "failed")})}}})}},
      Json{{"name", "Flag"}, {"components", Json::array({Json{{"type", "StageFlag"}}})}}})}};
  // Roots come back in the order of the document, here with the stage ahead of the flag it names.
  auto roots = engine::SceneLoader::BuildScene(doc, "stage scene");
  auto* stage = roots[0]->GetComponent<RunStageController>();
  auto* flag = roots[1]->GetComponent<StageFlag>();
  ASSERT_TRUE(stage && flag);
  EXPECT_TRUE(log.Contains("does not fit 'StageFlag.SetFlagState'"));  // names are not numbers
  // Of the two reset calls, the one with the number 2 is kept.
  EXPECT_EQ(stage->OnResetActions.callCount(), 1);

  stage->OnPassStage(GameEvent{});
  EXPECT_EQ(flag->state, StageFlagState::active);
  stage->OnResetToInitialStage();
  EXPECT_EQ(flag->state, StageFlagState::failed);
}

}  // namespace
