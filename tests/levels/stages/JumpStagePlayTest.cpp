// The jump stage added to the booted first level and played frame by frame:
// entry, the aim arrow, the angle of the standing jump and its arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/control/SController.h"
#include "character/skeleton/SAController.h"
#include "core/events/EventManager.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/LevelController.h"
#include "levels/events/OnJumpStagePassEvent.h"
#include "levels/game/GameController.h"
#include "levels/objects/StageFlag.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/IStageControls.h"
#include "levels/stages/JumpStageController.h"
#include "support/GameFixture.h"
#include "support/StageInLevel.h"
#include "ui/hub/CanvasController.h"

namespace {

using engine::Vec3;

// Boots the first level, adds a jump stage beside it and drives that stage the way the game does:
// `Enter` goes through LevelController, a charge from 0 to 1 then sets the aim and the jump, and
// stepped frames carry out the take-off and the fades. Some tests call the angle calculations
// directly, without a jump. The listener bound in `SetUp` stores the angle of each pass event in
// `passes`, so a test can tell when the launch has happened and with what angle.
class JumpStagePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);
    stage = testing_support::AddStageToLevel<JumpStageController>("LevelObjects/JumpStage", {6, 0, 0}, "JumpTest");
    ASSERT_NE(stage, nullptr);
    EventManager::instance()->AddListener(EventManager::EventDelegate<OnJumpStagePassEvent>::Bound(
        this, 1, [this](const OnJumpStagePassEvent& e) { passes.push_back(e.jumpAngle); }));
  }
  // TearDown runs even when an ASSERT ends a test early, so the half speed set by the fade test is
  // undone in that case too.
  void TearDown() override { engine::Time::set_timeScale(1); }
  void Enter() {
    LevelController::instance->InitializeStage(stage);
    game.Step(2);
  }
  SController* player() { return ILevelPlayer::controller(); }
  float ArrowAlpha() {
    auto sprites = stage->arrow->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // Alpha lies between 0 and 1, so -1 makes an arrow without sprites fail both the faded-in and
    // the faded-out checks.
    return sprites.empty() ? -1 : sprites[0]->color.a;
  }
  // Turns the stage's start point (its right axis is the stage direction).
  void Tilt(float degrees) {
    stage->playerInitializationPoint->set_rotation(engine::Quat::AngleAxis(degrees, Vec3::forward()));
  }

  testing_support::GameFixture game{"level_0"};
  JumpStageController* stage = nullptr;
  std::vector<float> passes;
};

TEST_F(JumpStagePlayTest, DefaultsAndEntryStandTheFigureAtThePointWithTheControlsOn) {
  EXPECT_FLOAT_EQ(stage->minAngle, -45);
  EXPECT_FLOAT_EQ(stage->maxAngle, 80);
  ASSERT_NE(stage->flag.get(), nullptr);
  EXPECT_EQ(stage->flag->transform()->parent(), stage->transform());
  // Cleared first, so that finding it true after `Enter` shows that the entry itself set it.
  GameController::instance->isAbleToRestart = false;
  Enter();
  EXPECT_EQ(JumpStageController::instance, stage);
  EXPECT_EQ(stage->stageState, StageState::active);
  EXPECT_TRUE(GameController::instance->isAbleToRestart);
  EXPECT_EQ(stage->flag->state, StageFlagState::active);
  EXPECT_FALSE(stage->arrowIsActive);
  EXPECT_EQ(game.log().Count("LoadStage: JumpTest (JumpStageController)"), 1);
  CanvasController* hub = CanvasController::instance;
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(hub->jumpStageCanvas->gameObject()->activeSelf());
  EXPECT_EQ(hub->jumpStageCanvas->jumpStartButton->runStartButtonState, JumpStartButton::RunStartButtonState::none);
  game.Step(60);  // the blend from the ragdoll ends
  EXPECT_EQ(player()->controllerState, SCState::animation);
  Vec3 at = player()->animationController->rootTransform()->position();
  EXPECT_NEAR((at - stage->playerInitializationPoint->position()).magnitude(), 0, 1e-4f);
}

TEST_F(JumpStagePlayTest, TheJumpTakesTheShortArcBetweenTheLimitsAndTheArrowTheLinearAngle) {
  // `jump` is given in 0..360, so -45 reads 315. Limits of -100 and 100 lie 200 degrees apart, so
  // the short arc is the other 160 degrees, from 260 down through 180 to 100: a quarter charge
  // gives 260 - 40 = 220. The arrow ignores this and goes straight: -100 + 0.25 x 200 = -50.
  struct Case {
    float min, max, progress, jump, arrow;
  } cases[] = {
      {-45, 80, 0, 315, -45},   {-45, 80, 1, 80, 80},    {-45, 80, 0.5f, 17.5f, 17.5f},
      {-100, 100, 0.5f, 180, 0}, {-100, 100, 0.25f, 220, -50},
  };
  for (const Case& c : cases) {
    stage->minAngle = c.min;
    stage->maxAngle = c.max;
    EXPECT_NEAR(stage->JumpAngleFor(c.progress), c.jump, 0.05f) << c.min << " " << c.max << " " << c.progress;
    EXPECT_NEAR(stage->ArrowAngle(c.progress), c.arrow, 1e-4f);
  }
  // The charge is clamped.
  EXPECT_FLOAT_EQ(stage->ArrowAngle(1.5f), 100);
  // Both clamp checks use the limits -100 and 100 that the last case left on the stage.
  EXPECT_FLOAT_EQ(stage->ArrowAngle(-1), -100);
}

TEST_F(JumpStagePlayTest, ATiltedStagePassesItsRotationWithOrWithoutGlobalAngles) {
  // With a tilt of 20 the minimum angle becomes -45 + 20 = -25, read as 335; with global angles
  // the tilt is not added and it stays 315.
  struct Case {
    bool global;
    float jumpAtZero;
  } cases[] = {{false, 335}, {true, 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    // Both rounds use the same stage, so its state is put back to none before it is entered again.
    stage->stageState = StageState::none;
    stage->stageReplayMode = StageReplayMode::multiple;
    stage->angleIsGlobal = c.global;
    Tilt(20);
    Enter();
    game.Step(2);
    // Drops the event of the earlier round, so that the size check below counts this jump alone.
    passes.clear();
    // The charge goes in through the current stage controls and not through `stage`, so the checks
    // below also show that entry made this stage the one being controlled.
    IStageControls::current()->JumpStartJumpMotion(0);
    EXPECT_NEAR(stage->jumpAngle, c.jumpAtZero, 0.05f);
    const JumpArgs& a = player()->cachedJumpArgs;
    EXPECT_NEAR(a.jumpAngle, c.jumpAtZero, 0.05f);
    // The tilt is handed over in both cases; `angleIsGlobal` travels beside it, and it is the jump
    // angle that differs.
    EXPECT_NEAR(a.stageRotation, 20, 0.05f);
    EXPECT_EQ(a.angleIsGlobal, c.global);
    EXPECT_FLOAT_EQ(a.progressPercent, 0);
    EXPECT_FLOAT_EQ(a.jumpForceModifier, stage->jumpForceModifier);
    // The take-off clip ends in the launch and the pass.
    for (int i = 0; i < 120 && passes.empty(); ++i) game.Step(1);
    // The loop stops at the first pass event, or after 120 frames if none came, so this also
    // catches a take-off that never launches.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_NEAR(passes[0], c.jumpAtZero, 0.05f);
    EXPECT_EQ(player()->controllerState, SCState::physics);
    EXPECT_EQ(stage->stageState, StageState::none);  // multiple: free again
  }
}

TEST_F(JumpStagePlayTest, AStageFacingBackTurnsHalfWayAboutDepthOnly) {
  stage->playerInitializationPoint->set_rotation(engine::Quat::AngleAxis(180, Vec3::up()));  // right axis -x
  // A half turn about the vertical axis would also carry the right axis to -x. The x and y parts
  // of the quaternion must be zero, which leaves depth as the axis and keeps the turn in the plane
  // of play.
  const engine::Quat r = stage->GetStageRotation();
  EXPECT_NEAR(std::fabs(r.x) + std::fabs(r.y), 0, 1e-5f);
  EXPECT_NEAR(StageController::DepthAngle(r), 180, 0.01f);
  EXPECT_NEAR((r * Vec3::right() - Vec3{-1, 0, 0}).magnitude(), 0, 1e-5f);
}

TEST_F(JumpStagePlayTest, TheArrowFadesInOnTheChargeAndOutTwoScaledSecondsAfterTheJump) {
  Enter();
  game.Step(2);
  stage->UpdateArrowLocation(0.4f);
  EXPECT_TRUE(stage->arrowIsActive);
  game.Step(7);  // 0.117 s
  EXPECT_FLOAT_EQ(ArrowAlpha(), 1);
  EXPECT_NEAR(stage->arrow->transform()->eulerAngles().z, 5, 0.05f);  // -45 + 0.4 x 125
  // Placed again with no frame stepped before the comparison, so the arrow and the spine are
  // measured at the same moment.
  stage->UpdateArrowLocation(0.4f);
  ISLimb* spine = player()->animationController->FindLimb("spine0");
  EXPECT_NEAR((stage->arrow->transform()->position() - spine->GetTransform()->position()).magnitude(), 0, 1e-4f);
  stage->StartJumpMotion(0.4f);
  // At half speed 230 frames last 3.83 real but 1.92 scaled seconds. A delay counted in real time
  // would already have hidden the arrow by the next check; 12 frames more make 2.02 scaled
  // seconds.
  engine::Time::set_timeScale(0.5f);
  game.Step(230);  // 3.8 real s, 1.9 scaled
  EXPECT_TRUE(stage->arrowIsActive);
  EXPECT_FLOAT_EQ(ArrowAlpha(), 1);
  game.Step(12);  // past 2 scaled s
  EXPECT_FALSE(stage->arrowIsActive);
  // 40 frames are 0.67 real and 0.33 scaled seconds, just enough for the fade.
  game.Step(40);  // the 0.3 s fade, scaled
  EXPECT_FLOAT_EQ(ArrowAlpha(), 0);
}

TEST_F(JumpStagePlayTest, ReenteringTheStageStopsThePendingFadeOfTheLastJump) {
  stage->stageReplayMode = StageReplayMode::multiple;
  Enter();
  game.Step(2);
  stage->UpdateArrowLocation(0.5f);
  stage->StartJumpMotion(0.5f);
  game.Step(60);  // the jump is off; one second of the two
  // The second entry needs a free stage, which the replay mode `multiple` gives back after the
  // pass.
  ASSERT_EQ(stage->stageState, StageState::none);
  Enter();
  game.Step(2);
  stage->UpdateArrowLocation(0.2f);
  // The old fade would fall due about one second into these two, so an arrow still shown at the
  // end proves that the entry cancelled it.
  game.Step(120);  // well past the old jump's two seconds
  EXPECT_TRUE(stage->arrowIsActive);
  EXPECT_FLOAT_EQ(ArrowAlpha(), 1);
}

TEST_F(JumpStagePlayTest, SwitchingAwayClearsTheFlagAndAResetHidesTheControls) {
  Enter();
  game.Step(30);
  StageController* run = LevelController::instance->initializationStage.stageController.get();
  stage->OnSwitchToNewStage();
  EXPECT_EQ(stage->flag->state, StageFlagState::none);
  // The reset is called on the stage itself, so its state is none at once; the canvas is looked at
  // after half a second.
  stage->OnResetToInitialStage();
  EXPECT_EQ(stage->stageState, StageState::none);
  ASSERT_NE(run, nullptr);
  game.Step(30);
  EXPECT_FALSE(CanvasController::instance->jumpStageCanvas->gameObject()->activeSelf());
}

}  // namespace
