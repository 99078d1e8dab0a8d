#include <gtest/gtest.h>

#include "engine/physics/ConstantForce.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {
// A weightless box pushed for one second: v = F t / m, turned by the body for the relative parts.
struct Case {
  const char* what;
  Vec3 force, relativeForce;
  float bodyTurn;  // degrees about z
  Vec3 wantVelocity;
};
}  // namespace

TEST(ConstantForce, PushesEveryStepWhileEnabledAndTurnsTheRelativePart) {
  const Case cases[] = {
      {"world force", {4, 0, 0}, {}, 90, {2, 0, 0}},
      {"relative force on a turned body", {}, {4, 0, 0}, 90, {0, 2, 0}},
      {"both", {0, 2, 0}, {2, 0, 0}, 0, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    World world;
    Rigidbody* rb = Box({0, 0, 0}, {1, 1, 1}, 2);
    rb->useGravity = false;
    rb->constraints = RigidbodyConstraints::FreezeRotationZ;
    rb->transform()->set_rotation(Quat::AngleAxis(c.bodyTurn, Vec3::forward()));
    auto* cf = rb->gameObject()->AddComponent<ConstantForce>();
    cf->force = c.force;
    cf->relativeForce = c.relativeForce;
    Steps(world, 50);
    EXPECT_NEAR(rb->velocity().x, c.wantVelocity.x, 0.02f) << c.what;
    EXPECT_NEAR(rb->velocity().y, c.wantVelocity.y, 0.02f) << c.what;
    // Switched off, it no longer pushes.
    cf->set_enabled(false);
    const Vec3 v = rb->velocity();
    Steps(world, 25);
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-4f) << c.what;
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-4f) << c.what;
  }
}

TEST(ConstantForce, TorqueSpinsTheBody) {
  World world;
  Rigidbody* rb = Ball({0, 0, 0}, 0.5f, 1);
  rb->useGravity = false;
  rb->maxAngularVelocity = 100;
  auto* cf = rb->gameObject()->AddComponent<ConstantForce>();
  cf->torque = {0, 0, 1};
  Steps(world, 50);
  // I = 2/5 m r^2 = 0.1: one second of 1 N m gives 10 rad/s.
  EXPECT_NEAR(rb->angularVelocity().z, 10, 0.2f);
}
