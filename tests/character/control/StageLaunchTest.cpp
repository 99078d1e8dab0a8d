/*
 * Follows a player stickman from standing on a stage to flying as a ragdoll, and on into shoot
 * mode and back. StageScene installs the static hooks, enters the stage and steps a few frames, so
 * a test starts in the animation state. Each launch then has to give the limbs their velocity,
 * swap the visible figure and end in the physics state, while the hooks record stage passes,
 * restart switches and weapon changes. Some tests replace a hook to look at the controller at the
 * moment of the call, which is how the order of steps is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../RagdollScene.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "character/control/StageLaunchHooks.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

using namespace ragdoll_test;
using engine::Vec3;

namespace {

// A player stickman standing on a stage, with every hook recording what reaches it.
struct StageScene : Scene {
  std::vector<std::string> calls;
  std::vector<float> jumpPasses;
  int ladderPasses = 0;
  std::vector<StickModel> weaponShownOn;

  // The hooks go in before the figure is spawned, so calls made while it enters the stage are
  // recorded too. They capture this scene, so the destructor has to reset them. Model rotation and
  // orientation setting must name the same side.
  explicit StageScene(bool facingLeft = false) {
    engine::Physics::set_gravity({0, -9.81f, 0});
    StageLaunchHooks::Reset();
    StageLaunchHooks::setAbleToRestart = [this](bool able) {
      calls.push_back(std::string("restart ") + (able ? "on" : "off"));
    };
    StageLaunchHooks::raiseJumpStagePass = [this](float angle) { jumpPasses.push_back(angle); };
    StageLaunchHooks::raiseLadderStagePass = [this] { ++ladderPasses; };
    StageLaunchHooks::showPreviewWeapon = [this](SController*, StickModel m) { weaponShownOn.push_back(m); };
    StageLaunchHooks::enterWeaponShootMode = [this](SController*) { calls.push_back("weapon ik"); };
    Ground();
    Spawn({0, 0.05f, 0}, facingLeft ? 180.0f : 0.0f);
    sc->InitializeWithSettings(Settings(StickmanOwnerType::Player, facingLeft ? SOrientation::left : SOrientation::right));
    sc->OnEnterStage(phys);
    anim->PlayRunIdleAnimation();
    Step(5);
  }
  ~StageScene() { StageLaunchHooks::Reset(); }

  // Every limb body's velocity, spin and kinematic flag.
  void ExpectEveryLimb(Vec3 velocity, const char* what) {
    // A set drops duplicates, so more than one entry proves that the limbs do not all share one
    // spin.
    std::set<float> spins;
    for (auto& l : phys->physicsLimbs) {
      ASSERT_TRUE(l && l->rb);
      Vec3 v = l->rb->velocity();
      EXPECT_NEAR(v.x, velocity.x, 1e-3f) << what << " " << l->limbName;
      EXPECT_NEAR(v.y, velocity.y, 1e-3f) << what << " " << l->limbName;
      EXPECT_NEAR(v.z, 0, 1e-5f) << what;
      EXPECT_FALSE(l->rb->isKinematic) << what << " " << l->limbName;
      float w = l->rb->angularVelocity().z;
      EXPECT_GE(w, -1.0f) << what;
      EXPECT_LE(w, 1.0f) << what;
      spins.insert(w);
    }
    EXPECT_GT(spins.size(), 1u) << what << ": each limb draws its own spin";
  }
  bool AnimatedShown() const { return anim->allGraphics.at(0)->enabled(); }
  bool RagdollShown() const { return phys->allGraphics.at(0)->enabled(); }
  // Tests limb by limb, so a false argument asks that interpolation is off on every limb, not
  // merely that some limb lacks it.
  bool AllInterpolated(bool on) const {
    for (auto& l : phys->physicsLimbs)
      if ((l->rb->interpolation == engine::RigidbodyInterpolation::Interpolate) != on) return false;
    return true;
  }
  Vec3 Dir(float deg) const { return {std::cos(deg * engine::kDeg2Rad), std::sin(deg * engine::kDeg2Rad), 0}; }
};

}  // namespace

// Full speed is 15, so half of it at 30 degrees gives 7.5 x cos 30 = 6.495 across and 7.5 x sin 30
// = 3.75 up. Facing left gives the same numbers: the angle is a world angle and is not mirrored.
TEST(StageLaunch, RunJumpThrowsEveryLimbAlongTheAngleForBothFacings) {
  for (bool left : {false, true}) {
    StageScene s(left);
    ASSERT_NE(s.sc, nullptr);
    ASSERT_EQ(s.sc->controllerState, SCState::animation);
    RunJumpArgs a;
    a.jumpAngle = 30;
    a.speedPercent = 0.5f;
    s.sc->PerformRunJump(a);
    const char* facing = left ? "left" : "right";
    s.ExpectEveryLimb({6.495f, 3.75f, 0}, facing);
    EXPECT_EQ(s.sc->controllerState, SCState::physics) << facing;
    EXPECT_FALSE(s.AnimatedShown()) << facing;
    EXPECT_TRUE(s.RagdollShown()) << facing;
    // A cross-fade toward the flight pose, since the state was already physics.
    EXPECT_EQ(s.anim->anim->nextStateName(), SController::kFlightPose) << facing;
    EXPECT_EQ(s.weaponShownOn.back(), StickModel::Physics) << facing;
    // The ragdoll flies off: no limb stays behind on the stage.
    float startY = s.Pos(0).y;
    // In 0.2 s a limb launched at 3.75 rises about 0.55 under gravity and moves about 1.3
    // sideways, so both limits below leave room for joint movement.
    s.Step(10);
    EXPECT_GT(s.Pos(0).y, startY + 0.3f) << facing;
    EXPECT_GT(s.Pos(0).x, 0.5f) << facing;
  }
}

// The stage rotation is subtracted and the result wrapped into 0 up to, but not including, 360: 10
// - 30 = -20 becomes 340. -370 needs two turns added to reach 350, and a full 360 becomes 0. A
// global angle passes through unchanged.
TEST(StageLaunch, TakeOffAngleIsRelativeToTheStageAndWrapped) {
  struct Case {
    float jump, stage;
    bool global;
    float expected;
  } cases[] = {
      {50, 20, false, 30}, {50, 20, true, 50}, {10, 30, false, 340}, {400, 20, false, 20},
      {-370, 0, false, 350}, {20, 20, false, 0}, {0, -360, false, 0}, {90, -45, false, 135},
  };
  for (const Case& c : cases) {
    JumpArgs a;
    a.jumpAngle = c.jump;
    a.stageRotation = c.stage;
    a.angleIsGlobal = c.global;
    float got = SController::JumpAnimationAngle(a);
    EXPECT_NEAR(got, c.expected, 1e-3f) << c.jump << " on " << c.stage;
    if (!c.global) {
      EXPECT_GE(got, 0.0f);
      EXPECT_LT(got, 360.0f);
    }
  }
}

TEST(StageLaunch, StandingJumpPlaysTheStageRelativeTakeOffAndLaunchesAtTheWorldAngle) {
  for (bool left : {false, true}) {
    StageScene s(left);
    JumpArgs a;
    a.jumpAngle = 50;
    a.stageRotation = 20;
    a.jumpForceModifier = 0.8f;
    std::vector<Vec3> atPass;
    // Velocities are read inside the pass, which shows that the limbs already have them when it is
    // raised. After the step, gravity would have taken about 0.2 off the upward speed, far beyond
    // the tolerance. The launch is 15 x 0.8 = 12 along 50 degrees.
    StageLaunchHooks::raiseJumpStagePass = [&](float angle) {
      s.jumpPasses.push_back(angle);
      for (auto& l : s.phys->physicsLimbs) atPass.push_back(l->rb->velocity());
    };
    s.sc->PerformJump(a);
    EXPECT_EQ(s.sc->controllerState, SCState::animation) << "the figure stays animated through the take-off";
    EXPECT_FLOAT_EQ(s.anim->anim->GetFloat(SAController::kJumpDirection), SAController::JumpDirectionFor(30));
    EXPECT_EQ(s.sc->cachedJumpArgs.jumpAngle, 50);
    // The take-off clip's final event launches the jump.
    for (int i = 0; i < 200 && s.jumpPasses.empty(); ++i) s.Step(1);
    ASSERT_EQ(s.jumpPasses.size(), 1u);
    EXPECT_EQ(s.jumpPasses[0], 50);
    EXPECT_EQ(s.sc->controllerState, SCState::physics);
    ASSERT_EQ(atPass.size(), s.phys->physicsLimbs.size());
    Vec3 want = s.Dir(50) * (15 * 0.8f);
    for (const Vec3& v : atPass) {
      EXPECT_NEAR(v.x, want.x, 1e-3f);
      EXPECT_NEAR(v.y, want.y, 1e-3f);
    }
    // Current state, not next state: this launch cuts to the pose, while the run jump blends into
    // it.
    EXPECT_EQ(s.anim->anim->currentStateName(), SController::kFlightPose) << "the flight pose at once";
    EXPECT_FALSE(s.AnimatedShown());
  }
}

TEST(StageLaunch, LadderJumpDropAndDismountVelocities) {
  for (bool left : {false, true}) {
    const char* facing = left ? "left" : "right";
    {
      StageScene s(left);
      // Tilts and turns the figure first, so that finding no rotation afterwards shows the jump's
      // own work. The check takes the absolute dot product because a quaternion and its negative
      // are the same rotation.
      s.anim->transform()->set_rotation(engine::Quat::Euler(0, 180, 10));
      JumpArgs a;
      a.jumpAngle = 120;
      a.jumpForceModifier = 3;  // the ladder ignores it
      s.sc->PerformLadderJump(a);
      s.ExpectEveryLimb(s.Dir(120) * 15, facing);
      EXPECT_EQ(s.ladderPasses, 1);
      EXPECT_EQ(s.sc->cachedLadderJumpArgs.jumpAngle, 120);
      EXPECT_EQ(s.anim->anim->GetFloat(SAController::kLadderClimbSpeed), 1);
      EXPECT_NEAR(std::fabs(engine::Quat::Dot(s.anim->transform()->rotation(), engine::Quat::identity())), 1, 1e-5f);
      EXPECT_EQ(s.anim->anim->currentStateName(), SController::kFlightPose);
      EXPECT_EQ(s.sc->controllerState, SCState::physics);
    }
    {
      StageScene s(left);
      s.sc->LadderClimbInput(0.4f);
      EXPECT_FLOAT_EQ(s.anim->anim->GetFloat(SAController::kLadderClimbSpeed), 0.4f);
      SCState atPass = SCState::none;
      StageLaunchHooks::raiseLadderStagePass = [&] {
        ++s.ladderPasses;
        atPass = s.sc->controllerState;
      };
      s.sc->LadderForcedDrop({0, -0.1f, 0});
      EXPECT_EQ(s.ladderPasses, 1);
      EXPECT_EQ(atPass, SCState::animation) << "the pass is raised before the switch";
      for (auto& l : s.phys->physicsLimbs) {
        EXPECT_NEAR(l->rb->velocity().x, 0, 1e-4f) << facing;
        EXPECT_NEAR(l->rb->velocity().y, -5, 1e-4f) << facing;
        EXPECT_FALSE(l->rb->isKinematic);
      }
      EXPECT_EQ(s.anim->anim->nextStateName(), SController::kFlightPose);
      EXPECT_EQ(s.sc->controllerState, SCState::physics);
    }
    {
      // A new scene again, since the launch before it has already left the stage.
      StageScene s(left);
      s.sc->VehicleDismount(8, 0, 4);
      s.ExpectEveryLimb({12, 10, 0}, facing);
      EXPECT_EQ(s.sc->controllerState, SCState::physics);
    }
  }
}

TEST(StageLaunch, InterpolationIsOffOnAStageAndReturnsAfterTheDelayInGameTime) {
  StageScene s;
  EXPECT_TRUE(s.AllInterpolated(false)) << "switched off on entering the stage";
  EXPECT_EQ(s.weaponShownOn.front(), StickModel::Animation);
  bool logged = false;
  for (auto& line : s.log.Lines()) logged |= line.text == "OnEnterStage SPController";
  EXPECT_TRUE(logged);

  // Half-speed game time: 0.075 s of it takes 0.15 s of frames.
  engine::Time::set_timeScale(0.5f);
  s.sc->VehicleDismount(0, 0, 0);
  s.sc->OnExitStage();
  s.Step(4, 0.02f);  // 0.08 s of frames, 0.04 s of game time
  EXPECT_TRUE(s.AllInterpolated(false)) << "the delay counts game time";
  s.Step(2, 0.02f);  // 0.06 game s
  EXPECT_TRUE(s.AllInterpolated(false));
  s.Step(2, 0.02f);  // 0.08 game s
  EXPECT_TRUE(s.AllInterpolated(true));
  engine::Time::set_timeScale(1);

  // Entering a new stage before the delay runs out keeps it off.
  s.sc->OnExitStage();
  // One step is 0.02 s, short of the 0.075 s delay, so the switch-on is still pending when the new
  // stage is entered. The ten steps that follow would be ample for it to fire.
  s.Step(1);
  s.sc->OnEnterStage(s.sc);
  EXPECT_TRUE(s.AllInterpolated(false));
  s.Step(10);
  EXPECT_TRUE(s.AllInterpolated(false)) << "a pending switch-on from the earlier launch is dropped";
}

TEST(StageLaunch, ShootModeSwitchesInOrderAndKeepsTheFallSpeed) {
  StageScene s;
  RunJumpArgs a;
  a.jumpAngle = 60;
  a.speedPercent = 1;
  s.sc->PerformRunJump(a);
  // 1.6 s of flight. The launch sends the limbs up at 15 x sin 60 = 13, which gravity uses up
  // after about 1.3 s, so by now they are falling from roughly 8 above the ground.
  s.Step(80);  // past the top of the flight, still well above the ground
  s.calls.clear();
  s.weaponShownOn.clear();

  SCState atRestart = SCState::none;
  // Keeps the state seen at the latest call, so it is read once after entering and again after
  // leaving. Both times the old state must still be in force.
  StageLaunchHooks::setAbleToRestart = [&](bool able) {
    s.calls.push_back(std::string("restart ") + (able ? "on" : "off"));
    atRestart = s.sc->controllerState;
  };
  bool swappedBeforeIK = false, animatorOffBeforeIK = false;
  StageLaunchHooks::enterWeaponShootMode = [&](SController*) {
    s.calls.push_back("weapon ik");
    swappedBeforeIK = s.AnimatedShown() && !s.RagdollShown();
    animatorOffBeforeIK = !s.anim->anim->enabled();
  };
  const int spine = SUtils::GetLimb("spine0");
  auto gap = [&] { return (s.anim->animationLimbs[spine]->GetTransform()->position() - s.Pos(spine)).magnitude(); };
  // Without a wide gap first, the small gap after entering shoot mode would not show that the
  // figure was moved.
  ASSERT_GT(gap(), 2.0f) << "the hidden skeleton stayed on the stage";
  s.sc->EnterShootMode();
  EXPECT_EQ(s.calls, (std::vector<std::string>{"restart off", "weapon ik"}));
  EXPECT_EQ(atRestart, SCState::physics) << "restarts are blocked first";
  EXPECT_TRUE(swappedBeforeIK);
  EXPECT_TRUE(animatorOffBeforeIK);
  EXPECT_EQ(s.weaponShownOn, std::vector<StickModel>{StickModel::None});
  EXPECT_EQ(s.sc->controllerState, SCState::shoot_mode);
  // The visible figure sits on the ragdoll, except the aiming arms.
  EXPECT_LT(gap(), 0.5f);

  s.Step(5);
  Vec3 before[SUtils::kLimbCount];
  for (int i = 0; i < SUtils::kLimbCount; ++i) before[i] = s.Limb(i)->rb->velocity();
  // Makes sure there is a fall to preserve; with limbs at rest, an exit that zeroed the velocities
  // would pass too.
  ASSERT_LT(before[spine].y, -0.5f) << "the ragdoll is falling";
  s.calls.clear();
  s.sc->ExitShootMode();
  EXPECT_EQ(s.calls, std::vector<std::string>{"restart on"});
  EXPECT_EQ(atRestart, SCState::shoot_mode);
  EXPECT_EQ(s.sc->controllerState, SCState::physics);
  EXPECT_TRUE(s.anim->anim->enabled());
  EXPECT_TRUE(s.RagdollShown());
  EXPECT_FALSE(s.AnimatedShown());
  EXPECT_EQ(s.weaponShownOn.back(), StickModel::Physics);
  // No step runs between the reading and the exit, so gravity cannot explain a difference: leaving
  // shoot mode must neither stop the limbs nor launch them again.
  for (int i = 0; i < SUtils::kLimbCount; ++i) {
    EXPECT_NEAR(s.Limb(i)->rb->velocity().x, before[i].x, 1e-4f) << i;
    EXPECT_NEAR(s.Limb(i)->rb->velocity().y, before[i].y, 1e-4f) << i;
    EXPECT_FALSE(s.Limb(i)->rb->isKinematic);
  }
}
