/*
 * Checks the stickman template as loaded: that its animated and physics halves match limb by limb,
 * that named states, parameters and poses exist, that animation events reach their handlers, and
 * that IK puts hands and feet on their targets. Most tests load a fresh figure, start an animation
 * through SAController, run some frames and then read the limb transforms, so the frames must run
 * before the pose means anything. The last test builds a single limb by hand to follow its
 * colours.
 */
#include <gtest/gtest.h>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAnimationCallbacks.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SUtils.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IKChain2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Loads a fresh figure into its own world. If the template fails to load, anim stays null, which
// is why each test asserts on it first.
struct Stickman {
  World world;
  // Declared ahead of the constructor's work, so messages logged while the template loads are
  // captured too.
  LogCapture log;
  Object* root = nullptr;
  SAController* anim = nullptr;
  Stickman() {
    root = Object::Instantiate(Resources::LoadTemplate("Stickman"));
    if (root) anim = root->GetComponentInChildren<SAController>();
  }
  void Step(int frames, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

TEST(StickmanTemplate, BothHalvesHoldTheFourteenLimbsInTableOrder) {
  Stickman s;
  ASSERT_NE(s.anim, nullptr);
  auto limbs = s.anim->GetLimbs();
  ASSERT_EQ(limbs.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    ASSERT_NE(limbs[i], nullptr) << i;
    EXPECT_EQ(limbs[i]->GetName(), SUtils::limbsNames[i]);
    EXPECT_EQ(limbs[i]->GetTransform()->gameObject()->name, SUtils::limbsNames[i]);
    EXPECT_NE(limbs[i]->GetGraphics(), nullptr);
    auto* al = s.anim->animationLimbs[i].get();
    ASSERT_NE(al->physicsLimb.get(), nullptr) << i;
    EXPECT_EQ(al->physicsLimb->limbName, SUtils::limbsNames[i]);
    // The link has to hold both ways: the animated limb points to its physics limb, and that one
    // points back to the same animated limb.
    EXPECT_EQ(al->physicsLimb->animationLimb.get(), al);
    EXPECT_EQ(al->physicsLimb->type, i == 0 ? SPLimbType::root : SPLimbType::child);
  }
  EXPECT_EQ(SUtils::GetLimb(s.anim, "head"), limbs[3]);
  // The two halves lie over each other, so the conversion table is the identity.
  auto* active = s.root->GetComponent<SActiveAnimation>();
  ASSERT_NE(active, nullptr);
  ASSERT_EQ(active->pToAConvertions.size(), 14u);
  // Copied first, because GenerateSPtoAConvertions rewrites the table that the names are compared
  // with.
  auto authored = active->pToAConvertions;
  active->GenerateSPtoAConvertions();
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(active->pToAConvertions[i].limbName, authored[i].limbName);
    EXPECT_NEAR(active->pToAConvertions[i].relativePosition.magnitude(), 0, 1e-4) << i;
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts; close to 1 means no turn.
    EXPECT_GT(std::fabs(Quat::Dot(active->pToAConvertions[i].fromToRotation, Quat::identity())), 0.9999f) << i;
  }
  auto* ik = s.anim->ikController.get();
  ASSERT_NE(ik, nullptr);
  for (auto& name : SUtils::limbsIK) {
    SAIKUnit* u = ik->GetIKUnit(name);
    ASSERT_NE(u, nullptr) << name;
    EXPECT_NE(u->ikChain.get(), nullptr) << name;
    EXPECT_NE(u->connectedAnimationLimb.get(), nullptr) << name;
  }
  // Catches references in the template that were logged as unresolved while it loaded.
  EXPECT_FALSE(s.log.Contains("unresolved")) << "template references";
}

TEST(StickmanTemplate, EveryNamedStateAndClipLoads) {
  Stickman s;
  ASSERT_NE(s.anim, nullptr);
  Animator* a = s.anim->anim.get();
  ASSERT_NE(a, nullptr);
  const char* states[] = {"standing_idle", "run", "jump_from_position_blend", "climb_ladder_0", "hang_to_run",
                          "jetpack_idle_0", "stunt_flip_0", "stunt_stretch_0", "stunt_star_0", "stunt_half_0",
                          "stunt_caterpillar_0", "stunt_ninja_0", "stunt_parachute_0", "stunt_parachute_1",
                          "stunt_rock_0", "stunt_rock_1", "stunt_solider_0", "stunt_solider_1", "stunt_student_0",
                          "stunt_student_1", "stunt_stunned_0", "stunt_superman_0", "stunt_twine_0", "stunt_yoga_0",
                          "stunt_climb_0"};
  for (const char* st : states) EXPECT_TRUE(a->HasState(st)) << st;
  for (const char* p : {"RunSpeed", "JumpFromPositionDirection", "LadderClimbSpeed"}) EXPECT_TRUE(a->HasParameter(p)) << p;
  // A stunt pose really moves the limbs away from the idle pose.
  s.anim->PlayRunIdleAnimation();
  s.Step(30);
  Quat idleThigh = s.anim->animationLimbs[8]->GetTransform()->localRotation();
  s.anim->PlayStunt("stunt_flip_0");
  s.Step(2);
  // A dot product below 0.9 means that the thigh turned by more than 2 * acos(0.9), about 52
  // degrees.
  EXPECT_LT(std::fabs(Quat::Dot(idleThigh, s.anim->animationLimbs[8]->GetTransform()->localRotation())), 0.9f);
  // Covers the whole run, from loading the template to playing the stunt.
  for (auto& line : s.log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(StickmanTemplate, TakeOffAndHangToRunCallTheirHandlersOnce) {
  Stickman s;
  ASSERT_NE(s.anim, nullptr);
  auto* callbacks = s.anim->animationCallbacks.get();
  ASSERT_NE(callbacks, nullptr);
  int jumps = 0, hangs = 0;
  // Handlers are plain assignable functions; counting the calls shows a missing call as well as a
  // repeated one.
  callbacks->onJumpFinal = [&] { ++jumps; };
  callbacks->OnHangToRunAnimation = [&] { ++hangs; };
  s.anim->PlayRunIdleAnimation();
  s.Step(5);
  s.anim->PlayJumpAnimation(30);
  s.Step(25);  // 0.42 s: not yet at the end of the half-second take-off
  EXPECT_EQ(jumps, 0);
  // Two more seconds run well past the take-off, so a handler called again on later frames would
  // push the count above 1.
  s.Step(120);
  EXPECT_EQ(jumps, 1);
  s.anim->PlayStunt("hang_to_run");
  s.Step(120);
  EXPECT_EQ(hangs, 1);
  // The second animation must not set off the jump handler again.
  EXPECT_EQ(jumps, 1);
}

TEST(StickmanTemplate, IdleFeetStandOnTheirIKTargetsAndPosesLoadByName) {
  Stickman s;
  ASSERT_NE(s.anim, nullptr);
  s.anim->PlayRunIdleAnimation();
  s.Step(10);
  auto* ik = s.anim->ikController.get();
  for (const char* name : {"rlegIK", "llegIK", "rarmIK", "larmIK"}) {
    SAIKUnit* u = ik->GetIKUnit(name);
    // The chain's own transform is the target and its end is the tip of the limb; a solved chain
    // brings the two together.
    Vec3 target = u->ikChain->transform()->position();
    Vec3 end = u->ikChain->end->position();
    EXPECT_NEAR((target - end).magnitude(), 0, 1e-3) << name;
  }
  // Knees bend forward, elbows back, for a figure facing right.
  Vec3 hip = s.anim->animationLimbs[8]->GetTransform()->position();
  Vec3 knee = s.anim->animationLimbs[9]->GetTransform()->position();
  Vec3 ankle = s.anim->animationLimbs[10]->GetTransform()->position();
  // The right side is where the straight line from hip to ankle passes at knee height. With the
  // hip at (0, 1), the ankle at (0.2, 0) and the knee at height 0.5 that is x = 0.1, and the knee
  // must lie beyond it.
  EXPECT_GT(knee.x, hip.x + (ankle.x - hip.x) * (hip.y - knee.y) / (hip.y - ankle.y));

  EXPECT_EQ(s.anim->GetAStateID("no_such_pose"), -1);
  EXPECT_EQ(s.anim->GetState("no_such_pose"), nullptr);
  // Loading the null state of an unknown pose is allowed: it logs a message and the test carries
  // on.
  s.anim->LoadAnimationState(s.anim->GetState("no_such_pose"));
  EXPECT_TRUE(s.log.Contains("no such pose"));
  const SAState* sit = s.anim->GetState("vehicle_sit_0");
  ASSERT_NE(sit, nullptr);
  // Animator and IK also set limb rotations, so both go off before the stored pose is loaded.
  s.anim->anim->set_enabled(false);
  ik->ActivateIK(false, SOrientation::none);
  s.anim->LoadAnimationState(sit);
  SAState now = s.anim->GetCurrentAnimationState();
  ASSERT_EQ(now.limbs.size(), 14u);
  // Compares angles around the circle, so 359.999 and 0 count as nearly equal.
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(Mathf::DeltaAngle(now.limbs[i].rotation, sit->limbs[i].rotation), 0, 1e-2) << i;
}

TEST(SAIKController, ActivateWithoutOrientationKeepsFlips) {
  Stickman s;
  ASSERT_NE(s.anim, nullptr);
  auto* ik = s.anim->ikController.get();
  ik->Initialize(SOrientation::left);
  EXPECT_FALSE(ik->GetIKUnit("rarmIK")->ikChain->flip);
  EXPECT_TRUE(ik->GetIKUnit("rlegIK")->ikChain->flip);
  // The arm flip set for left survives both calls: switching off while passing right does not
  // change it, and neither does switching on with none.
  ik->ActivateIK(false, SOrientation::right);
  ik->ActivateIK(true, SOrientation::none);
  EXPECT_FALSE(ik->GetIKUnit("rarmIK")->ikChain->flip);
  EXPECT_TRUE(ik->GetIKUnit("rlegIK")->ikChain->enabled());
  // Aiming does apply the given side, so the right arm now flips; it also leaves the arms on and
  // the left leg off.
  ik->ActivateShootIK(SOrientation::right);
  EXPECT_TRUE(ik->GetIKUnit("rarmIK")->ikChain->flip);
  EXPECT_TRUE(ik->GetIKUnit("larmIK")->ikChain->enabled());
  EXPECT_FALSE(ik->GetIKUnit("llegIK")->ikChain->enabled());
}

TEST(SPhysicsLimb, BurnDarkensTheBaseColourAndHitFlashesFadeBackToIt) {
  World world;
  Object* limbObj = Object::Create("head");
  Object* spriteObj = Object::Create("sprite", limbObj->transform());
  auto* sprite = spriteObj->AddComponent<SpriteRenderer>();
  sprite->color = Color(0.9f, 0.8f, 0.7f, 1);
  auto* limb = limbObj->AddComponent<SPhysicsLimb>();
  limb->limbName = "head";
  limb->Initialize(nullptr);
  EXPECT_EQ(limb->GetGraphics(), sprite);
  EXPECT_EQ(sprite->sortingOrder, 45);
  // The two burns add up to 1.4 but are held at 1, where the base colour equals burnedColor.
  limb->AddBurnDamagePercent(0.7f);
  limb->AddBurnDamagePercent(0.7f);
  EXPECT_FLOAT_EQ(limb->burnDamage, 1.0f);
  auto expectColorNear = [](const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 1e-6);
    EXPECT_NEAR(a.g, b.g, 1e-6);
    EXPECT_NEAR(a.b, b.b, 1e-6);
    EXPECT_NEAR(a.a, b.a, 1e-6);
  };
  expectColorNear(limb->baseColor(), limb->burnedColor);
  expectColorNear(sprite->color, limb->burnedColor);
  limb->HitColorAnimation(Color::red());
  EXPECT_EQ(sprite->color, Color::red());
  // After 0.5 s the flash has begun to fade, and after 70 frames, about 1.17 s, it is over.
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
  EXPECT_NE(sprite->color, Color::red());
  for (int i = 0; i < 40; ++i) world.Frame(1.0f / 60);
  // The fade ends at the burned colour rather than the original 0.9, 0.8, 0.7.
  EXPECT_NEAR(sprite->color.r, 0.1f, 1e-4);
  EXPECT_NEAR(sprite->color.g, 0.1f, 1e-4);
}

}  // namespace
