// The run stage played in the first level, booted headless and stepped
// frame by frame: the charge, the zone's slow motion, the aim and the jump.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/skeleton/SAController.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "engine/anim/Animator.h"
#include "core/events/EventManager.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/IStageControls.h"
#include "levels/LevelController.h"
#include "levels/game/MGameController.h"
#include "levels/events/OnRunStagePassEvent.h"
#include "levels/stages/RunStageController.h"
#include "support/GameFixture.h"
#include "ui/hub/CanvasController.h"

namespace {

using State = RunStageController::RunStageState;
using engine::Input;
using engine::KeyCode;

// Plays the level's own first run stage from the charge to the launch. `Run` starts the motion
// through the stage controls, and `StepUntil` then steps frames while the stage goes from running
// to the zone, out of it and to its end. In the zone the game slows down and the keys turn the
// aim; the pass event collected in `passes` reports the charge, the angle and how the jump came
// about. Frames stand for real time, so far more of them are needed while slow motion holds.
class RunStagePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);  // the first stage entered and the figure placed
    ASSERT_NE(stage(), nullptr);
    ASSERT_EQ(stage()->stageName, "Start");
    EventManager::instance()->AddListener(EventManager::EventDelegate<OnRunStagePassEvent>::Bound(
        this, 1, [this](const OnRunStagePassEvent& e) { passes.push_back(e); }));
  }
  void TearDown() override {
    // Fed keys stay down until they are released, so a test that stops between press and release
    // would otherwise go on steering.
    Input::FeedKey(KeyCode::A, false);
    Input::FeedKey(KeyCode::D, false);
  }
  // Reads the static instance anew on each call, so a test that follows one stage past its end
  // keeps its own pointer.
  RunStageController* stage() { return RunStageController::instance; }
  SController* player() { return ILevelPlayer::instance()->PlayerObject()->GetComponentInChildren<SController>(); }
  // Steps until the run stage reaches `s`; false after `limit` frames.
  bool StepUntil(State s, int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      // Looked at before stepping, so a state already reached costs no frame.
      if (stage()->runStageState == s) return true;
      game.Step(1);
    }
    // The state reached by the last step is not seen inside the loop, so it is checked once more
    // here.
    return stage()->runStageState == s;
  }
  void Run(float charge = 0.9f) {
    // The state changes within this call, with no frame stepped before the check.
    IStageControls::current()->StartRunMotion(charge);
    ASSERT_EQ(stage()->runStageState, State::isRunning);
  }

  testing_support::GameFixture game{"level_0"};
  std::vector<OnRunStagePassEvent> passes;
};

TEST(RunStageSteering, LeftButtonThenRightOrDThenA) {
  // The buttons win over the keys, the left button over the right one and D over A. Left and D
  // together give 1, while D and A together give -1. Positive values raise the jump angle.
  struct Case {
    bool left, right, d, a;
    float want;
  } cases[] = {
      {false, false, false, false, 0}, {true, false, false, false, 1},  {false, true, false, false, -1},
      {false, false, true, false, -1}, {false, false, false, true, 1},  {true, true, false, false, 1},
      {true, false, true, false, 1},   {false, true, false, true, -1},  {false, false, true, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunStageController::SteeringInput(c.left, c.right, c.d, c.a), c.want)
        << c.left << c.right << c.d << c.a;
}

TEST_F(RunStagePlayTest, TheZoneTestComparesWorldXStrictly) {
  RunStageController* s = stage();
  const float a = s->startFlag->position().x, b = s->endFlag->position().x;
  ASSERT_LT(a, b);
  engine::Object* p = engine::Object::Create("Probe");
  // One probe takes the place of the figure's spine and head, so the count can be just 0 or 1.
  s->trackTargets = {p->transform()};
  struct Case {
    float x, y;
    int want;
  } cases[] = {{a, 0, 0}, {b, 0, 0}, {a + 0.01f, 0, 1}, {b - 0.01f, 50, 1}, {a - 0.01f, 0, 0}, {b + 1, 0, 0}};
  // A target exactly on a flag is outside, 0.01 further in is inside, and a height of 50 makes no
  // difference.
  for (const Case& c : cases) {
    p->transform()->set_position({c.x, c.y, 0});
    EXPECT_EQ(s->GetTrackTargetsCount(), c.want) << c.x;
  }
}

TEST_F(RunStagePlayTest, EnteringTheZoneSlowsTheGameUntilTheRunnerLeavesItAndThenJumps) {
  ASSERT_EQ(stage()->trackTargets.size(), 2u);  // spine and head of the animated figure
  EXPECT_FLOAT_EQ(stage()->jumpAngle, stage()->minJumpAngle);
  Run(0.9f);
  // The run clip is still being blended in at this point, so it is the animator's next state.
  EXPECT_EQ(player()->animationController->anim->nextStateName(), SAController::kRun);
  ASSERT_TRUE(StepUntil(State::isInZone));
  SlowmotionManager* slow = SlowmotionManager::instance();
  EXPECT_TRUE(slow->isRunningSlowmotion);
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleValue, 0.05f);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionInDuration, 0.5f);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionOutDuration, 0.5f);
  // A duration of 0 does not end the slow motion: it is controlled by events and lasts until the
  // stage ends it.
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleDuration, 0);
  EXPECT_EQ(slow->savedParams.type(), SlowmotionManager::SlowmotionType::eventControlled);
  // Only the stage's own end stops it.
  EXPECT_FALSE(slow->canStopSlowmotion);
  slow->StopSlowmotion();
  EXPECT_TRUE(slow->isRunningSlowmotion);
  // The controls switched to steering.
  RunStageCanvas* canvas = CanvasController::instance->runStageCanvas.get();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->runDirectionGroup->activeSelf());

  // 40 frames are 0.67 real seconds, longer than the half second of easing in.
  game.Step(40);  // into the held slow motion
  EXPECT_NEAR(engine::Time::timeScale(), 0.05f, 1e-4f);
  // Steering down at the minimum stays there; up turns at the sensitivity per real second.
  Input::FeedKey(KeyCode::D, true);
  game.Step(10);
  Input::FeedKey(KeyCode::D, false);
  EXPECT_FLOAT_EQ(stage()->jumpAngle, stage()->minJumpAngle);
  Input::FeedKey(KeyCode::A, true);
  // At a time scale of 0.05 these frames are just 0.0125 scaled seconds, so a gain of a quarter of
  // the sensitivity shows that steering runs on real time.
  game.Step(15);  // a quarter of a real second
  Input::FeedKey(KeyCode::A, false);
  game.Step(1);
  EXPECT_NEAR(stage()->jumpAngle, stage()->minJumpAngle + 0.25f * stage()->jumpAngleChangeSensitivity, 0.8f);
  // The arrow shows the aim from the figure's spine.
  EXPECT_TRUE(stage()->arrowIsActive);
  engine::Transform* arrow = stage()->arrow->transform();
  EXPECT_NEAR(arrow->eulerAngles().z, stage()->jumpAngle, 0.01f);
  EXPECT_EQ(stage()->runStageState, State::isInZone);
  EXPECT_TRUE(passes.empty());

  // Kept to compare with the pass event: the launch has to use the angle last aimed.
  const float aimed = stage()->jumpAngle;
  RunStageController* first = stage();
  // The limit is raised because 1200 frames are 20 real seconds but about one scaled second at
  // 0.05.
  ASSERT_TRUE(StepUntil(State::end, 1200));
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_TRUE(passes[0].jumpPerformed);
  EXPECT_FLOAT_EQ(passes[0].runSpeedPercent, 0.9f);
  EXPECT_FLOAT_EQ(passes[0].jumpDirectionAngle, aimed);
  EXPECT_EQ(player()->controllerState, SCState::physics);
  // The ragdoll flies in sight.
  ASSERT_FALSE(player()->physicsController->allGraphics.empty());
  for (auto& sr : player()->physicsController->allGraphics) EXPECT_TRUE(sr->enabled());
  EXPECT_TRUE(slow->canStopSlowmotion);
  // A stage played many times is free again once passed.
  EXPECT_EQ(first->stageReplayMode, StageReplayMode::multiple);
  EXPECT_EQ(first->stageState, StageState::none);
  // The slow motion eases out over half a real second.
  EXPECT_LT(engine::Time::timeScale(), 0.5f);
  // 40 frames again outlast the half second, so the scale is back at exactly 1.
  game.Step(40);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // Two scaled seconds after the jump the arrow fades out.
  game.Step(150);
  EXPECT_FALSE(first->arrowIsActive);
  game.Step(30);
  // Every sprite of the arrow has to be gone, not just the first.
  for (auto* sr : first->arrow->GetComponentsInChildren<engine::SpriteRenderer>(true)) EXPECT_FLOAT_EQ(sr->color.a, 0);
}

TEST_F(RunStagePlayTest, TheJumpButtonJumpsAtOnceAndReportsNoJumpPerformed) {
  Run(0.5f);
  ASSERT_TRUE(StepUntil(State::isInZone));
  game.Step(5);
  // The request is picked up by the next frame, which takes the stage out of the zone without the
  // runner having crossed it.
  IStageControls::current()->SetForcedJump();
  game.Step(1);
  EXPECT_EQ(stage()->runStageState, State::leftZone);
  ASSERT_TRUE(StepUntil(State::end, 120));
  ASSERT_EQ(passes.size(), 1u);
  // False marks a jump forced by the button; running out of the zone reports true.
  EXPECT_FALSE(passes[0].jumpPerformed);
  EXPECT_FLOAT_EQ(passes[0].runSpeedPercent, 0.5f);
}

TEST_F(RunStagePlayTest, ARunnerWhoNeverReachesTheZoneKeepsRunningAtFullSpeed) {
  // Both flags move far away and keep their order, so the zone still exists but the runner does
  // not reach it within the five seconds stepped.
  stage()->startFlag->set_position({900, 0, 0});
  stage()->endFlag->set_position({910, 0, 0});
  Run(0.3f);
  game.Step(300);
  EXPECT_EQ(stage()->runStageState, State::isRunning);
  EXPECT_FALSE(SlowmotionManager::instance()->isRunningSlowmotion);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(RunStagePlayTest, ARestartBackToTheFirstStageStopsTheZoneAndHidesTheArrow) {
  MGameController::instance->StartGameplay();
  Run(0.9f);
  ASSERT_TRUE(StepUntil(State::isInZone));
  game.Step(40);
  EXPECT_TRUE(stage()->arrowIsActive);
  // No frame is stepped after the reset, so the slow motion has to end at once, without the half
  // second of easing out that follows a jump.
  stage()->OnResetToInitialStage();
  EXPECT_EQ(stage()->runStageState, State::none);
  EXPECT_EQ(stage()->stageState, StageState::none);
  EXPECT_FALSE(stage()->arrowIsActive);
  EXPECT_FALSE(SlowmotionManager::instance()->isRunningSlowmotion);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
