#pragma once
// Base of every stage of a level. The level controller loads a stage, hands
// it its enter and pass events, and resets it when the player is sent back
// to the level's first stage.
#include <string>
#include <typeindex>

#include "core/events/GameEvent.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"
#include "levels/stages/StageInputType.h"
#include "levels/stages/StageReplayMode.h"
#include "levels/stages/StageState.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine
class StageFlag;

class StageController : public engine::Component {
 public:
  std::string stageName;
  StageInputType inputType = StageInputType::run;
  StageState stageState = StageState::none;
  StageReplayMode stageReplayMode = StageReplayMode::once;

  engine::SceneEvent OnEnterActions;
  engine::SceneEvent OnPassActions;
  engine::SceneEvent OnResetActions;

  virtual void OnEnterStage(const GameEvent& e);
  virtual void OnStartStageGameplay(const GameEvent& e);
  virtual void OnFailStage(const GameEvent& e);
  virtual void OnPassStage(const GameEvent& e);
  virtual void OnResetToInitialStage();
  virtual void OnSwitchToNewStage();
  // The stage's own class; typeid(void) for a plain stage.
  virtual std::type_index GetStageType() const { return typeid(void); }

  // The turn from the world right axis to `point`'s right axis; none
  // without a point.
  static engine::Quat StageRotationOf(const engine::Transform* point);

  // A stage's aim arrow: every sprite under `arrow` fades in over 0.1 s or
  // out over 0.3 s, keeping its colour.
  static void FadeArrow(engine::Object* arrow, bool active);
  // The stage's flag, made from `flagTemplate` at `anchor` under `parent`.
  static StageFlag* MakeFlag(engine::Object* flagTemplate, const engine::Transform* anchor, const engine::Quat& rotation,
                             engine::Transform* parent);
  // The z Euler angle of `q` in degrees, 0..360.
  static float DepthAngle(const engine::Quat& q);

  // "Name (StageController)", for log lines.
  std::string ToString() const;

  static void Describe(engine::Fields<StageController> f) {
    f("stageName", &StageController::stageName)("inputType", &StageController::inputType)(
        "stageState", &StageController::stageState)("stageReplayMode", &StageController::stageReplayMode)(
        "OnEnterActions", &StageController::OnEnterActions)("OnPassActions", &StageController::OnPassActions)(
        "OnResetActions", &StageController::OnResetActions);
  }
};
