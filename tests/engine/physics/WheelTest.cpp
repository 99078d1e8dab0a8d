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

Car MakeCar(float targetPosition = 0.5f) {
  Car c;
  c.body = Box({0, 1.2f, 0}, {2, 0.4f, 1}, 100, "Car");
  c.body->angularDrag = 0.5f;
  auto wheel = [&](float x) {
    Object* o = Object::Create("Wheel", c.body->transform());
    o->transform()->set_localPosition({x, -0.2f, 0});
    auto* w = o->AddComponent<WheelCollider>();
    w->radius = 0.3f;
    w->suspensionDistance = 0.3f;
    w->suspensionSpring = {20000, 1500, targetPosition};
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
  // Weight shared by two springs, each pressed m g / (2 k) = 2.45 cm beyond
  // its rest point half way in.
  float bottom = car.body->position().y - 0.2f;
  EXPECT_NEAR(bottom, 0.6f - 0.15f - 0.0245f, 0.012f);  // it may fall asleep a little above balance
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

TEST(WheelCollider, TargetPositionSetsTheRestingHeight) {
  for (float target : {0.0f, 0.5f, 0.9f}) {
    World world;
    Ground(0, 400);
    Car car = MakeCar(target);
    Steps(world, 250);
    ASSERT_TRUE(car.rear->isGrounded()) << target;
    // The spring rests target x 0.3 m in, and the weight presses it 2.45 cm more.
    float bottom = car.body->position().y - 0.2f;
    EXPECT_NEAR(bottom, 0.6f - target * 0.3f - 0.0245f, 0.012f) << target;
    Vec3 pose;
    Quat rot;
    car.front->GetWorldPose(pose, rot);
    EXPECT_NEAR(pose.y, 0.3f, 0.01f) << target;
  }
  // Lifted clear, a wheel hangs at the rest point.
  World world;
  Car car = MakeCar(0.5f);
  car.body->isKinematic = true;
  Steps(world, 1);
  Vec3 pose;
  Quat rot;
  car.rear->GetWorldPose(pose, rot);
  EXPECT_FALSE(car.rear->isGrounded());
  EXPECT_NEAR(pose.y, 1.2f - 0.2f - 0.15f, 1e-4f);
}

TEST(WheelFrictionCurve, RisesToTheExtremumThenFallsToTheAsymptote) {
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct Case {
    float slip, grip;
  } cases[] = {{0, 0}, {0.2f, 0.5f}, {-0.2f, 0.5f}, {0.4f, 1}, {0.6f, 0.75f}, {0.8f, 0.5f}, {5, 0.5f}};
  for (auto& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.grip, 1e-5f) << k.slip;
  c.stiffness = 0.5f;
  EXPECT_NEAR(c.Evaluate(0.4f), 0.5f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(2), 0.25f, 1e-5f);
  // Degenerate curves stay finite and never pull the wrong way.
  WheelFrictionCurve flat{0, 1, 0, 0.7f, 1};
  EXPECT_NEAR(flat.Evaluate(0.1f), 0.7f, 1e-5f);
  WheelFrictionCurve negative{0.4f, -1, 0.8f, -1, 1};
  EXPECT_EQ(negative.Evaluate(0.3f), 0);
}

TEST(WheelCollider, LowGripStiffnessSpinsTheDrivenWheel) {
  struct Result {
    float slip, speed;
  };
  auto drive = [](float stiffness) {
    World world;
    Ground(0, 400);
    Car car = MakeCar();
    Steps(world, 100);
    car.rear->forwardFriction.stiffness = stiffness;
    car.rear->motorTorque = 100;  // the stiff tyre passes 100 / 0.3 N well below its grip
    Steps(world, 50);
    return Result{car.rear->forwardSlip(), car.body->velocity().x};
  };
  Result stiff = drive(1), slippery = drive(0.3f);
  EXPECT_GT(stiff.slip, 0);
  EXPECT_LT(stiff.slip, 0.4f);  // on the rising part of the curve
  EXPECT_GT(slippery.slip, 0.8f);  // spinning past the extremum
  EXPECT_GT(stiff.speed, 2.5f);  // about (333 N / 100 kg) x 1 s
  EXPECT_LT(slippery.speed, stiff.speed * 0.6f);
}
