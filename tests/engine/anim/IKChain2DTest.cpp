#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/IKChain2D.h"

using namespace engine;

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// An arm of two bones 1 and 0.8 long hanging from (0, 2), and a target.
struct Arm {
  World world;
  Object* body;
  Transform *upper, *lower, *hand;
  IKChain2D* chain;
  explicit Arm(float bodyTurnY = 0) {
    body = Object::Create("body");
    body->transform()->set_eulerAngles({0, bodyTurnY, 0});
    upper = Object::Create("upper", body->transform())->transform();
    upper->set_localPosition({0, 2, 0});
    upper->set_localEulerAngles({0, 0, 180});
    lower = Object::Create("lower", upper)->transform();
    lower->set_localPosition({0, 1, 0});
    hand = Object::Create("hand", lower)->transform();
    hand->set_localPosition({0, 0.8f, 0});
    Object* target = Object::Create("target", body->transform());
    chain = target->AddComponent<IKChain2D>();
    chain->root = upper;
    chain->mid = lower;
    chain->end = hand;
  }
  void Aim(Vec2 world) { chain->transform()->set_position({world.x, world.y, 0}); }
};

TEST(IKChain2D, ReachesReachableTargetsExactlyOnTheChosenSide) {
  struct Case { Vec2 target; bool flip; };
  for (float turn : {0.0f, 180.0f}) {
    for (Case c : {Case{{0.9f, 1.2f}, false}, Case{{0.9f, 1.2f}, true}, Case{{-0.5f, 0.5f}, false},
                   Case{{0.2f, 2.5f}, true}, Case{{1.0f, 2.0f}, false}}) {
      Arm arm(turn);
      arm.chain->flip = c.flip;
      arm.Aim(c.target);
      ASSERT_TRUE(arm.chain->Solve());
      Vec2 end = arm.hand->position().xy(), root = arm.upper->position().xy(), mid = arm.lower->position().xy();
      EXPECT_NEAR(end.x, c.target.x, 1e-4) << turn;
      EXPECT_NEAR(end.y, c.target.y, 1e-4) << turn;
      // Bones keep their lengths.
      EXPECT_NEAR((mid - root).magnitude(), 1, 1e-4);
      EXPECT_NEAR((end - mid).magnitude(), 0.8f, 1e-4);
      // flip false: the middle joint on the counter-clockwise side of root -> target.
      float side = Cross(c.target - root, mid - root);
      if (c.flip) EXPECT_LT(side, 0) << turn;
      else EXPECT_GT(side, 0) << turn;
    }
  }
}

TEST(IKChain2D, ClampsUnreachableTargets) {
  Arm arm;
  // Too far: stretched straight towards the target.
  arm.Aim({4, 2});
  arm.chain->Solve();
  EXPECT_NEAR(arm.hand->position().x, 1.8f, 1e-4);
  EXPECT_NEAR(arm.hand->position().y, 2, 1e-4);
  EXPECT_NEAR(arm.lower->position().x, 1, 1e-4);
  // Too near: folded to the shortest reach, on the line to the target.
  arm.Aim({0, 1.95f});
  arm.chain->Solve();
  Vec2 end = arm.hand->position().xy();
  EXPECT_NEAR((end - Vec2{0, 2}).magnitude(), 0.2f, 1e-3);
  EXPECT_NEAR(end.x, 0, 1e-3);
  EXPECT_LT(end.y, 2);
}

// Records where the hand is when LateUpdate runs.
class LateProbe : public Component {
 public:
  Transform* hand = nullptr;
  Vec2 seen;
  void LateUpdate() override { seen = hand->position().xy(); }
};

TEST(AnimationSystem, AnimatorThenIKThenLateUpdate) {
  Arm arm;
  // The animator swings the upper arm every frame; IK must win over it.
  AnimationClip clip;
  std::string error;
  ASSERT_TRUE(AnimationClip::Parse(Json::parse(R"({"length": 1, "loop": true,
      "tracks": {"upper": {"rotation": [[0, 120], [1, 120]]}, "target": {"position": [[0, 0.6, 0.9], [1, 0.6, 0.9]]}}})"),
                                   clip, error))
      << error;
  AnimatorController controller;
  AnimatorState s;
  s.name = "swing";
  s.clip = &clip;
  controller.states.push_back(s);
  controller.defaultState = "swing";
  auto* animator = arm.body->AddComponent<Animator>();
  animator->SetController(&controller);
  auto* probe = arm.body->AddComponent<LateProbe>();
  probe->hand = arm.hand;
  arm.world.Frame(0.02f);
  // The target itself was placed by the clip, then the chain reached it.
  EXPECT_NEAR(probe->seen.x, 0.6f, 1e-4);
  EXPECT_NEAR(probe->seen.y, 0.9f, 1e-4);
  // A disabled chain leaves the animated pose alone.
  arm.chain->set_enabled(false);
  arm.world.Frame(0.02f);
  EXPECT_NEAR(arm.upper->localEulerAngles().z, 120, 1e-3);
}

}  // namespace
