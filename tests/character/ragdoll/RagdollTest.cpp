/*
 * Spawns a stickman ragdoll in a fresh Scene for each test and checks it in three ways: limbs,
 * masses and hinge limits against the SUtils tables, a free fall onto the ground, and the hinge
 * targets computed from an animated pose. Each test spawns the stickman, then calls
 * InitializeWithSettings, and only then steps the scene. One limb index, 0 to 13, selects the same
 * limb in the ragdoll, in the SUtils tables and in the computed targets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../RagdollScene.h"
#include "character/ragdoll/JointAnglesToAnimation.h"
#include "character/ragdoll/PUtils.h"
#include "character/skeleton/SUtils.h"
#include "character/skeleton/SAIKController.h"
#include "engine/anim/Animator.h"

using namespace ragdoll_test;
using engine::Vec3;

TEST(Ragdoll, TemplateHoldsFourteenHingedLimbsWithTheTableMasses) {
  Scene s;
  ASSERT_NE(s.Spawn(), nullptr);
  ASSERT_NE(s.phys, nullptr);
  ASSERT_EQ(s.phys->physicsLimbs.size(), 14u);
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  for (int i = 0; i < 14; ++i) {
    SPhysicsLimb* l = s.Limb(i);
    ASSERT_NE(l, nullptr) << i;
    EXPECT_EQ(l->limbName, SUtils::limbsNames[i]);
    ASSERT_NE(l->rb.get(), nullptr) << i;
    EXPECT_FLOAT_EQ(l->rb->mass, SUtils::physicsLimbsInfo[l->limbName].defaultLimbMass);
    EXPECT_EQ(l->physicsController, s.phys);
    // Limb 0 is left out of the hinge checks here and in the pose test, so its row of limits is
    // not compared.
    if (i == 0) continue;
    ASSERT_NE(l->hj.get(), nullptr) << i;
    EXPECT_FLOAT_EQ(l->hj->limits.min, SUtils::leftLimbsAnglesLimits[i].min);
    EXPECT_FLOAT_EQ(l->hj->limits.max, SUtils::leftLimbsAnglesLimits[i].max);
  }
  EXPECT_FALSE(s.log.Contains("unresolved")) << "template references";
  EXPECT_FALSE(s.log.Contains("unknown component")) << "template components";
}

TEST(Ragdoll, FallsLandsAndStaysTogether) {
  Scene s;
  s.Ground(0);
  ASSERT_NE(s.Spawn({0, 2, 0}), nullptr);
  PInitSettings st = Settings(StickmanOwnerType::AI);
  s.sc->InitializeWithSettings(st);
  // With stabilization and active animation off, nothing drives the limbs towards a pose, so the
  // drop of more than half a unit checked below comes from a limp fall.
  s.sc->physicsControllerSettings.useStabilization = false;
  s.sc->physicsControllerSettings.useActiveAnimation = false;
  float startY = s.Pos(0).y;
  s.Step(200);
  for (int i = 0; i < 14; ++i) {
    EXPECT_TRUE(s.Pos(i).IsFinite()) << i;
    EXPECT_GT(s.Pos(i).y, -0.1f) << SUtils::limbsNames[i] << " sank into the ground";
  }
  EXPECT_LT(s.Pos(0).y, startY - 0.5f) << "fell";
  EXPECT_LT(WorstJointGap(s.phys), 0.05f) << "joints held";
  EXPECT_GT(s.phys->GetGroundedLimbsCount(), 0);
  EXPECT_TRUE(s.phys->isGrounded());
  // At rest: nothing is still flying about.
  for (int i = 0; i < 14; ++i) EXPECT_LT(s.Limb(i)->rb->velocity().magnitude(), 0.5f) << i;
}

TEST(Ragdoll, SpringTargetsFromTheStandingPoseHoldTheRestPose) {
  // The conversion table and hinge set-up agree: the targets computed from
  // the animated standing pose are the angles the ragdoll's hinges read in
  // that same pose.
  for (SOrientation o : {SOrientation::right, SOrientation::left}) {
    Scene s;
    // The spawn angle and the orientation in the settings must agree: a left-facing stickman is
    // turned by 180 and also told that it faces left.
    ASSERT_NE(s.Spawn({0, 0, 0}, o == SOrientation::left ? 180.0f : 0.0f), nullptr);
    // The authored standing pose, without clips or IK moving it.
    s.anim->anim->set_enabled(false);
    s.anim->ikController->ActivateIK(false, SOrientation::none);
    s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI, o));
    s.Step(1);
    auto* aa = s.sc->activeAnimation.get();
    ASSERT_NE(aa, nullptr);
    JointAnglesToAnimation::InitializeWithPose(*aa);
    s.Step(1);
    auto targets = JointAnglesToAnimation::Compute(*aa);
    for (int i = 1; i < 14; ++i) {
      auto* hj = s.Limb(i)->hj.get();
      EXPECT_NEAR(hj->angle(), targets[i], 4.0f) << SUtils::limbsNames[i] << " orientation " << int(o);
      // Ordering the pair first keeps the range test valid even if a hinge stores its larger limit
      // as min. The targets get one degree of slack on either side.
      float lo = std::min(hj->limits.min, hj->limits.max), hi = std::max(hj->limits.min, hj->limits.max);
      EXPECT_GE(targets[i], lo - 1) << SUtils::limbsNames[i];
      EXPECT_LE(targets[i], hi + 1) << SUtils::limbsNames[i];
    }
  }
}
