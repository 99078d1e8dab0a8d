/*
 * Drops a jointed figure on the ground and checks that it comes to rest with its joints held
 * together, at full speed and in slow motion, and that two runs of one scene give identical bytes.
 * Each run builds its own world, ground and ragdoll, then reads the bodies after every frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/Time.h"
#include "PhysicsTestSupport.h"
#include "RagdollFixture.h"

using namespace physics_test;

namespace {

// Returns the widest gap between the two anchors of a joint, each taken to world space through its
// own body. The loop starts at 1 because the root limb has no joint.
float JointGap(const Ragdoll& r) {
  float worst = 0;
  for (size_t i = 1; i < 14; ++i) {
    HingeJoint* h = r.joints[i];
    Vec3 mine = h->transform()->TransformPoint(h->anchor);
    Vec3 theirs = h->connectedBody->transform()->TransformPoint(h->connectedAnchor);
    worst = std::max(worst, Vec3::Distance(mine, theirs));
  }
  return worst;
}

void DropAndSettle(float timeScale) {
  World world;
  Time::set_timeScale(timeScale);
  Time::set_fixedDeltaTime(0.02f * timeScale);
  Ground();
  Ragdoll r = MakeRagdoll({0, 1.0f, 0}, 10);
  // Frames of 0.02 real seconds: one step each, of 0.02 * timeScale.
  int settleFrames = static_cast<int>(4.0f / (0.02f * timeScale));
  float worstGap = 0;
  for (int i = 0; i < settleFrames; ++i) {
    world.Frame(0.02f);
    worstGap = std::max(worstGap, JointGap(r));
    for (auto* b : r.bodies) ASSERT_TRUE(b->position().IsFinite()) << i;
  }
  EXPECT_LT(worstGap, 0.1f) << timeScale;  // stretch at the impact
  std::array<Vec3, 14> settled;
  for (size_t i = 0; i < 14; ++i) settled[i] = r.bodies[i]->position();
  // One second of scaled time: about 50 frames at scale 1 and about 1000 at scale 0.05.
  int watchFrames = static_cast<int>(1.0f / (0.02f * timeScale));
  float maxMove = 0, maxSpeed = 0;
  for (int i = 0; i < watchFrames; ++i) {
    world.Frame(0.02f);
    for (size_t k = 0; k < 14; ++k) {
      maxMove = std::max(maxMove, Vec3::Distance(r.bodies[k]->position(), settled[k]));
      maxSpeed = std::max(maxSpeed, r.bodies[k]->velocity().magnitude());
    }
  }
  EXPECT_LT(maxMove, 0.01f) << timeScale;
  EXPECT_LT(maxSpeed, 0.05f) << timeScale;
  for (auto* b : r.bodies) {
    EXPECT_GT(b->position().y, -0.01f) << b->name();  // on the ground, not through it
    EXPECT_LT(b->position().y, 1.0f) << b->name();
  }
  EXPECT_LT(JointGap(r), 0.02f);
}

}  // namespace

TEST(Ragdoll, DroppedRagdollRestsAtFullSpeed) { DropAndSettle(1.0f); }

TEST(Ragdoll, DroppedRagdollRestsInSlowMotion) { DropAndSettle(0.05f); }

TEST(Determinism, SameSceneSameTrajectoryBitForBit) {
  auto run = [] {
    World world;
    Ground();
    Ragdoll r = MakeRagdoll({0, 2, 0}, 25);
    Rigidbody* ball = Ball({0.3f, 4, 0}, 0.3f, 3);
    std::vector<float> trace;
    for (int i = 0; i < 150; ++i) {
      if (i == 30) ball->AddForce({-20, 0, 0}, ForceMode::Impulse);
      world.Frame(0.02f);
      for (auto* b : r.bodies) {
        Vec3 p = b->position();
        trace.insert(trace.end(), {p.x, p.y, b->rotation().z, b->rotation().w});
      }
    }
    return trace;
  };
  auto a = run();
  auto b = run();
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing values: 0.0 and -0.0 are equal as floats but would
  // fail here.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}
