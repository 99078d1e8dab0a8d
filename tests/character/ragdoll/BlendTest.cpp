/*
 * Checks how a ragdoll is brought back to the animated pose, by a timed blend or by aligning at
 * once, and how joint target angles are read from the animated figure. BlendScene lets the ragdoll
 * tumble away from the pose, after which a test starts a blend, runs frames until the controller
 * reports animation and measures the remaining pose error. Blends are timed in frames of 1/60 s,
 * so durations are asserted as frame counts. Limb arrays and conversions share one index order of
 * 14 limbs, on which the measurements rely.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../RagdollScene.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "character/skeleton/SUtilsPose.h"
#include "character/ragdoll/JointAnglesToAnimation.h"
#include "engine/anim/Animator.h"

using namespace ragdoll_test;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60;

struct BlendScene : Scene {
  SALerp* lerp = nullptr;
  BlendScene() {
    Ground(0);
    Spawn({0, 0.6f, 0});
    lerp = root->GetComponent<SALerp>();
    // With a linear curve the blend fraction equals the elapsed fraction of the time, which the
    // halfway test needs.
    lerp->defaultLerpSettings.lerpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
    Step(40);  // tumble into some pose off the animated one
  }
  int Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
    return n;
  }
  // Frames until the controller is back in animation (cap: `limit`).
  int FramesUntilAnimation(int limit) {
    // Returns 0 if the controller is already in animation, and the limit if it never gets there,
    // so a blend that hangs fails the upper bound instead of looping forever.
    int n = 0;
    while (sc->controllerState != SCState::animation && n < limit) {
      world.Frame(kFrame);
      ++n;
    }
    return n;
  }
  // Gives the largest distance of any limb from its target. The target is the animated limb's
  // transform applied to the recorded relative position, since the two skeletons do not share
  // pivots.
  float PoseError() const {
    float worst = 0;
    auto& conv = sc->activeAnimation->pToAConvertions;
    for (int i = 0; i < 14; ++i) {
      engine::Transform* at = anim->animationLimbs[i]->GetTransform();
      Vec3 want = at->TransformPoint(conv[i].relativePosition);
      worst = std::max(worst, (Limb(i)->GetTransform()->position() - want).magnitude());
    }
    return worst;
  }
  // Finds the blend's helper skeleton by name and skips those already marked for destruction.
  int LiveTemporaries() {
    int n = 0;
    for (auto* o : world.objects())
      if (o && !o->destroyed() && !o->pendingDestroy() && o->name == "SALerpSkeleton") ++n;
    return n;
  }
};

}  // namespace

TEST(Blend, EndsOnTheFirstFrameAfterTheTimeAndMatchesThePose) {
  BlendScene s;
  ASSERT_NE(s.lerp, nullptr);
  float before = s.PoseError();
  EXPECT_GT(before, 0.05f) << "the ragdoll starts away from the animated pose";
  int done = 0;
  SLerpSettings st;
  st.lerpTime = 0.5f;
  s.lerp->LerpPhysicsToAnimation(s.sc, [&] { ++done; }, st);
  EXPECT_EQ(s.sc->controllerState, SCState::p_to_a);
  EXPECT_EQ(s.LiveTemporaries(), 1);
  // The blend places the limbs itself, so they are kinematic and physics cannot pull them away.
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(s.Limb(i)->rb->isKinematic) << i;
  // 0.5 s at 60 frames a second is 30 frames; it ends on the frame after t passes 1.
  int frames = s.FramesUntilAnimation(200);
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s.LiveTemporaries(), 0);
  EXPECT_LT(s.PoseError(), 0.02f);
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(s.Limb(i)->rb->isKinematic) << "left kinematic " << i;
  EXPECT_FALSE(s.lerp->isBlending());
}

TEST(Blend, HalfwayTheRagdollIsBetweenItsStartAndThePose) {
  BlendScene s;
  Vec3 start = s.Pos(3);
  // A null callback is allowed. The blend takes 1 s, so the 30 frames that follow are half of it.
  s.lerp->LerpPhysicsToAnimation(s.sc, nullptr, SLerpSettings{1.0f, {}});
  s.Frames(30);
  Vec3 head = s.Pos(3);
  s.FramesUntilAnimation(100);
  Vec3 end = s.Pos(3);
  float total = (end - start).magnitude();
  ASSERT_GT(total, 0.05f);
  // The end point is only known once the blend is over, so the halfway position is judged
  // afterwards as a share of the whole distance. The wide bounds allow for a path that is not
  // straight.
  float along = (head - start).magnitude() / total;
  EXPECT_GT(along, 0.25f);
  EXPECT_LT(along, 0.75f);
}

TEST(Blend, DefaultTimeForEmptySettingsAndNoEndAtTimeScaleZero) {
  struct Case {
    SLerpSettings settings;
    int minFrames, maxFrames;
  };
  // The template's default blend is 0.5 s.
  std::vector<Case> cases = {{SLerpSettings{}, 30, 31}, {SLerpSettings{1.0f, {}}, 60, 61}};
  for (auto& c : cases) {
    BlendScene s;
    s.lerp->LerpPhysicsToAnimation(s.sc, nullptr, c.settings);
    int frames = s.FramesUntilAnimation(300);
    EXPECT_GE(frames, c.minFrames) << c.settings.lerpTime;
    EXPECT_LE(frames, c.maxFrames) << c.settings.lerpTime;
  }
  BlendScene s;
  s.lerp->LerpPhysicsToAnimation(s.sc, nullptr, SLerpSettings{0.3f, {}});
  // The blend runs on scaled time, so 120 frames at scale 0 must not advance it. Afterwards the
  // full 0.3 s is still to run: 18 frames, plus one to end.
  engine::Time::set_timeScale(0);
  s.Frames(120);
  EXPECT_EQ(s.sc->controllerState, SCState::p_to_a);
  engine::Time::set_timeScale(1);
  EXPECT_LE(s.FramesUntilAnimation(100), 19);
}

TEST(Blend, ANewBlendReplacesTheRunningOne) {
  BlendScene s;
  int first = 0, second = 0;
  s.lerp->LerpPhysicsToAnimation(s.sc, [&] { ++first; }, SLerpSettings{0.5f, {}});
  s.Frames(10);
  s.lerp->LerpPhysicsToAnimationIK(s.sc, [&] { ++second; }, SLerpSettings{0.5f, {}});
  // One frame lets the replaced blend's skeleton disappear before the count.
  s.Frames(1);
  EXPECT_EQ(s.LiveTemporaries(), 1) << "the first blend's skeleton is gone";
  int frames = s.FramesUntilAnimation(200);
  EXPECT_LE(frames, 31) << "timed from the second request";
  // Runs well past the time at which the first blend would have ended, to show that its callback
  // is dropped and not just late.
  s.Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(s.LiveTemporaries(), 0);
  EXPECT_LT(s.PoseError(), 0.05f);
}

TEST(PoseAlignment, KeepsVelocityOnRequestAndSkipsExceptions) {
  BlendScene s;
  s.Limb(4)->rb->set_velocity({3, 0, 0});
  SUtilsPose::AlignPhysicsToAnimation(s.phys, s.anim, s.sc->activeAnimation->pToAConvertions, false);
  EXPECT_NEAR(s.Limb(4)->rb->velocity().x, 3, 1e-3f);
  // The last argument decides whether velocities are cleared. The pose is set either way.
  SUtilsPose::AlignPhysicsToAnimation(s.phys, s.anim, s.sc->activeAnimation->pToAConvertions, true);
  EXPECT_NEAR(s.Limb(4)->rb->velocity().magnitude(), 0, 1e-4f);
  EXPECT_LT(s.PoseError(), 1e-3f);

  // Copying the ragdoll onto the animated figure leaves the aiming arms alone.
  s.Step(30);
  // The animator and the IK would write the limbs again and hide what the copy did.
  s.anim->anim->set_enabled(false);
  s.anim->ikController->ActivateIK(false, SOrientation::none);
  std::vector<engine::Quat> armRot;
  std::vector<Vec3> armPos;
  for (int i : {4, 5, 6, 7}) {
    armRot.push_back(s.anim->animationLimbs[i]->GetTransform()->localRotation());
    armPos.push_back(s.anim->animationLimbs[i]->GetTransform()->localPosition());
  }
  SUtilsPose::AlignAnimationToPhysics(s.phys, s.anim, s.sc->activeAnimation->pToAConvertions, SUtils::weaponIKLimbs);
  auto& conv = s.sc->activeAnimation->pToAConvertions;
  engine::Transform* a2 = s.anim->animationLimbs[2]->GetTransform();
  EXPECT_LT((a2->TransformPoint(conv[2].relativePosition) - s.Pos(2)).magnitude(), 1e-3f) << "spine follows";
  EXPECT_LT(engine::Quat::Angle(a2->rotation() * conv[2].fromToRotation, s.Limb(2)->GetTransform()->rotation()), 0.1f);
  for (int k = 0; k < 4; ++k) {
    engine::Transform* t = s.anim->animationLimbs[4 + k]->GetTransform();
    // Local values are compared because the arms still move in the world with the spine they hang
    // from; only their pose relative to it must stay.
    EXPECT_LT(engine::Quat::Angle(t->localRotation(), armRot[k]), 0.01f) << k;
    EXPECT_LT((t->localPosition() - armPos[k]).magnitude(), 1e-5f) << k;
  }
}

TEST(ActiveAnimation, ThighTargetsFollowTheHipsTurn) {
  // Turning the animated hips (and with them everything) leaves every
  // relative angle, thighs included, as it was.
  Scene s;
  ASSERT_NE(s.Spawn(), nullptr);
  s.anim->anim->set_enabled(false);
  s.anim->ikController->ActivateIK(false, SOrientation::none);
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  auto* aa = s.sc->activeAnimation.get();
  auto before = JointAnglesToAnimation::Compute(*aa);
  // The turn is kept for the thigh check below, so that reading also has to be relative to the
  // hips: 30 more, where a world angle would show 30 - 25 = 5.
  s.anim->animationLimbs[0]->GetTransform()->set_localRotation(engine::Quat::Euler(0, 0, -25));
  auto after = JointAnglesToAnimation::Compute(*aa);
  for (int i = 1; i < 14; ++i) EXPECT_NEAR(after[i], before[i], 0.01f) << SUtils::limbsNames[i];
  // A thigh swung forward by 30 degrees reads 30 more.
  s.anim->animationLimbs[8]->GetTransform()->set_localRotation(engine::Quat::Euler(0, 0, 210));
  EXPECT_NEAR(JointAnglesToAnimation::Compute(*aa)[8], before[8] + 30, 0.01f);
}
