#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {
struct Car {
  Rigidbody* body;
  WheelCollider* rear;
  WheelCollider* front;
};

Car MakeCar() {
  Car c;
  c.body = Box({0, 1.2f, 0}, {2, 0.4f, 1}, 100, "Car");
  c.body->angularDrag = 0.5f;
  auto wheel = [&](float x) {
    Object* o = Object::Create("Wheel", c.body->transform());
    o->transform()->set_localPosition({x, -0.2f, 0});
    auto* w = o->AddComponent<WheelCollider>();
    w->radius = 0.3f;
    w->suspensionDistance = 0.3f;
    w->suspensionSpring = {20000, 1500, 0.5f};
    return w;
  };
  c.rear = wheel(-0.8f);
  c.front = wheel(0.8f);
  return c;
}
}  // namespace

TEST(WheelCollider, SuspensionHoldsTheCarAndTheMotorDrivesAndTheBrakeStops) {
  World world;
  Ground(0, 400);
  Car car = MakeCar();
  Steps(world, 250);
  EXPECT_TRUE(car.rear->isGrounded());
  EXPECT_TRUE(car.front->isGrounded());
  // Weight shared by two springs, each pressed m g / (2 k) = 2.45 cm.
  float bottom = car.body->position().y - 0.2f;
  EXPECT_NEAR(bottom, 0.6f - 0.0245f, 0.012f);  // it may fall asleep a little above balance
  EXPECT_NEAR(car.body->velocity().magnitude(), 0, 0.05f);
  Vec3 pose;
  Quat rot;
  car.rear->GetWorldPose(pose, rot);
  EXPECT_NEAR(pose.y, 0.3f, 0.01f);  // wheel centre one radius above the ground

  car.rear->motorTorque = 150;
  Steps(world, 100);
  EXPECT_GT(car.body->velocity().x, 2);
  EXPECT_GT(car.rear->rpm(), 50);

  car.rear->motorTorque = 0;
  car.rear->brakeTorque = car.front->brakeTorque = 3000;
  Steps(world, 150);
  EXPECT_NEAR(car.body->velocity().x, 0, 0.05f);
}
