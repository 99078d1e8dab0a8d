/*
 * Steps bodies through short scenes and compares their motion with hand-worked numbers: gravity,
 * force modes, explosions, drag, kinematic moves, interpolation, sleep and the refusal of bad
 * input. Most tests set or push a body, step the world and then read the result, since forces act
 * in the step that follows. A default frame of 0.02 s is one physics step, so the expected values
 * can count frames. The body's own position and the transform's are read separately where
 * interpolation makes them differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

TEST(Rigidbody, FallsTheStepIntegratedDistance) {
  World world;
  Rigidbody* rb = Ball({0, 100, 0});
  Steps(world, 50);
  // Velocity first, then position, each 0.02 s step: y = g dt^2 n(n+1)/2.
  double expected = 100 - 9.81 * 0.02 * 0.02 * 50 * 51 / 2;
  // This is about 94.997. The continuous formula g t^2 / 2 would give 95.095, far outside the
  // tolerance, so the check pins the order of integration.
  EXPECT_NEAR(rb->transform()->position().y, expected, 1e-3);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f * 50, 1e-3);
  EXPECT_FLOAT_EQ(rb->transform()->position().z, 0);
}

TEST(Rigidbody, StaysInThePlaneAndTurnsOnlyAboutZ) {
  World world;
  Rigidbody* rb = Box({0, 5, 0}, {1, 1, 1});
  // The z push and the x and y torques must have no effect, while the x push and the z torque
  // still act.
  rb->AddForce({3, 0, 50}, ForceMode::Impulse);
  rb->AddTorque({40, 40, 2}, ForceMode::Impulse);
  Steps(world, 10);
  EXPECT_FLOAT_EQ(rb->transform()->position().z, 0);
  // An impulse of 3 on mass 1 gives speed 3, so ten steps cover about 0.6.
  EXPECT_GT(rb->transform()->position().x, 0.5f);
  Vec3 w = rb->angularVelocity();
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  EXPECT_GT(w.z, 0);
}

TEST(Rigidbody, ForceModesChangeVelocityAsExpected) {
  // Force and Acceleration are spread over the step, the other two act at once; Force and Impulse
  // are divided by the mass. The expected changes are 0.1, 0.2, 5 and 10.
  struct Case {
    ForceMode mode;
    float expectedDv;  // mass 2, push 10 for one 0.02 s step
  } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
               {ForceMode::Acceleration, 10.0f * 0.02f},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  for (auto& c : cases) {
    World world;
    Rigidbody* rb = Ball({0, 0, 0}, 0.5f, 2);
    rb->useGravity = false;
    rb->drag = 0;
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(world, 1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4) << static_cast<int>(c.mode);
    Steps(world, 1);  // forces do not linger past their step
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4) << static_cast<int>(c.mode);
  }
}

TEST(Rigidbody, ExplosionFadesLinearlyToTheRadius) {
  World world;
  float distances[] = {1, 2.5f, 4, 6};
  std::vector<Rigidbody*> bodies;
  for (float d : distances) {
    Rigidbody* rb = Ball({d, 0, 0}, 0.1f);
    rb->useGravity = false;
    bodies.push_back(rb);
  }
  Steps(world, 1);
  for (auto* rb : bodies) rb->AddExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::VelocityChange);
  Steps(world, 1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The push is 8 at distance 1, 5 at 2.5, 2 at 4 and 0 at 6, beyond the radius. Distance runs
    // to the body's centre: measured to the ball's surface, 0.1 nearer, the push would be 0.2
    // stronger.
    float expected = distances[i] < 5 ? 10 * (1 - distances[i] / 5) : 0;
    EXPECT_NEAR(bodies[i]->velocity().x, expected, 1e-3) << distances[i];
    EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-4);
  }
  // Upwards modifier lifts the push.
  Rigidbody* lifted = Ball({2, 0, 0}, 0.1f);
  lifted->useGravity = false;
  Steps(world, 1);
  lifted->AddExplosionForce(10, {0, 0, 0}, 5, 1, ForceMode::VelocityChange);
  Steps(world, 1);
  EXPECT_GT(lifted->velocity().y, 0.5f);
}

TEST(Rigidbody, KinematicSwitchKeepsPoseAndVelocity) {
  World world;
  Rigidbody* rb = Ball({0, 50, 0});
  Steps(world, 10);
  Vec3 v = rb->velocity();
  // Many switches per second: each kinematic step holds the body still.
  for (int i = 0; i < 10; ++i) {
    rb->isKinematic = true;
    Vec3 before = rb->transform()->position();
    Steps(world, 1);
    EXPECT_EQ(rb->transform()->position(), before) << i;
    rb->isKinematic = false;
    Steps(world, 1);
  }
  // Not moved while kinematic: the fall goes on with the speed it had, plus
  // the ten dynamic steps since.
  EXPECT_NEAR(rb->velocity().y, v.y - 9.81f * 0.02f * 10, 1e-3);
  // Moved kinematically, it leaves with the motion's speed.
  rb->isKinematic = true;
  Steps(world, 1);
  Vec3 p = rb->transform()->position();
  // A move of 0.1 within one 0.02 s step is a speed of 5, which the body must keep once it is
  // dynamic again.
  rb->MovePosition(p + Vec3{0.1f, 0, 0});
  Steps(world, 1);
  EXPECT_NEAR(rb->transform()->position().x, p.x + 0.1f, 1e-5);
  rb->isKinematic = false;
  Steps(world, 1);
  EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3);
}

TEST(Rigidbody, TransformMovedByCodeTeleportsTheBody) {
  World world;
  Rigidbody* rb = Ball({0, 10, 0});
  // With no gravity and no velocity, only the write to the transform can move the body.
  rb->useGravity = false;
  Steps(world, 1);
  rb->transform()->set_position({3, 4, 0});
  Steps(world, 1);
  EXPECT_NEAR(rb->position().x, 3, 1e-5);
  EXPECT_NEAR(rb->position().y, 4, 1e-5);
}

TEST(Rigidbody, InterpolationShowsPosesBetweenSteps) {
  World world;
  Rigidbody* rb = Ball({0, 0, 0});
  rb->useGravity = false;
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  rb->set_velocity({1, 0, 0});
  Steps(world, 1);  // one step: x = 0.02
  world.Frame(0.01f);  // half a step of time left over
  EXPECT_NEAR(Time::fixedInterpolation(), 0.5f, 1e-3);
  // The transform shows a blend of the last two step poses: halfway between 0 and 0.02 is 0.01.
  EXPECT_NEAR(rb->transform()->position().x, 0.01f, 1e-4);
  world.Frame(0.01f);  // a step ran: the body is at 0.04, shown one step behind
  EXPECT_NEAR(rb->position().x, 0.04f, 1e-4);
  EXPECT_NEAR(rb->transform()->position().x, 0.02f, 1e-4);
  world.Frame(0.01f);
  // Half a step is left over again, so the pose shown lies midway between 0.02 and 0.04.
  EXPECT_NEAR(rb->transform()->position().x, 0.03f, 1e-4);
  // Reading the body is not disturbed by what is shown.
  world.Frame(0.01f);
  // The third step starts from the body's true 0.04; starting from the shown 0.03 would give 0.05.
  EXPECT_NEAR(rb->position().x, 0.06f, 1e-4);
}

TEST(Rigidbody, FrozenAxesAndZeroInertiaLock) {
  World world;
  Rigidbody* a = Box({0, 5, 0}, {1, 1, 1});
  a->constraints = FreezePositionX | FreezeRotationZ;
  Rigidbody* b = Box({5, 5, 0}, {1, 1, 1});
  // A zero inertia tensor means that torque cannot turn the body at all, so b locks its rotation
  // without any constraint and stays free to move along x.
  b->set_inertiaTensor({0, 0, 0});
  Steps(world, 1);
  for (auto* rb : {a, b}) {
    rb->AddForce({10, 0, 0}, ForceMode::Impulse);
    rb->AddTorque({0, 0, 10}, ForceMode::Impulse);
  }
  Steps(world, 5);
  EXPECT_EQ(a->velocity().x, 0);
  // Only x and the turn about z are frozen, so gravity still pulls this body down.
  EXPECT_LT(a->velocity().y, 0);
  EXPECT_EQ(a->angularVelocity().z, 0);
  EXPECT_EQ(b->angularVelocity().z, 0);
  EXPECT_GT(b->velocity().x, 1);
}

TEST(Rigidbody, DragSlowsAndMaxAngularVelocityCaps) {
  World world;
  Rigidbody* rb = Ball({0, 0, 0});
  rb->useGravity = false;
  rb->drag = 1;
  rb->maxAngularVelocity = 3;
  rb->set_velocity({10, 0, 0});
  rb->set_angularVelocity({0, 0, 50});
  Steps(world, 1);
  // Drag divides the speed by 1 + drag * dt, giving 9.804. Multiplying by 1 - drag * dt would give
  // 9.8, which the tolerance rejects.
  EXPECT_NEAR(rb->velocity().x, 10 / (1 + 0.02f), 1e-3);
  EXPECT_LE(std::fabs(rb->angularVelocity().z), 3.0f + 1e-4f);
}

TEST(Rigidbody, SleepsAndWakes) {
  World world;
  Rigidbody* rb = Ball({0, 0, 0});
  rb->useGravity = false;
  Steps(world, 1);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  Ground();
  // It starts in contact with the ground and has 200 steps, or four seconds, to fall asleep by
  // itself.
  Rigidbody* resting = Ball({3, 0.5f, 0});
  Steps(world, 200);
  EXPECT_TRUE(resting->IsSleeping());
  resting->AddForce({0, 5, 0}, ForceMode::Impulse);
  // The push wakes the body at once, before another step runs.
  EXPECT_FALSE(resting->IsSleeping());
}

TEST(Rigidbody, BadInputIsRefusedWithALogLine) {
  // The capture is set up before anything else so that it is in place for all the calls below.
  LogCapture log;
  World world;
  Rigidbody* rb = Ball({0, 10, 0});
  rb->mass = 0;
  // A NaN that got into the body's state would spread through every later sum, so the state must
  // still be finite after the steps.
  rb->AddForce({NAN, 0, 0});
  rb->AddTorque({0, 0, INFINITY}, ForceMode::Impulse);
  rb->set_velocity({NAN, 1, 0});
  rb->MovePosition({NAN, 0, 0});
  Object* flat = Object::Create("Flat");
  flat->AddComponent<BoxCollider>()->size = {0, 0, 0};
  Rigidbody* other = Ball({4, 10, 0});
  other->transform()->set_position({INFINITY, 0, 0});
  Steps(world, 5);
  EXPECT_TRUE(log.Contains("mass of 'Ball' must be positive"));
  EXPECT_TRUE(log.Contains("non-finite force"));
  EXPECT_TRUE(log.Contains("non-finite velocity"));
  EXPECT_TRUE(log.Contains("has no size"));
  EXPECT_TRUE(log.Contains("position is not finite"));
  EXPECT_TRUE(rb->position().IsFinite());
  EXPECT_TRUE(rb->velocity().IsFinite());
  // The body still falls, so refusing the values left it simulating as before.
  EXPECT_LT(rb->position().y, 10);
  EXPECT_TRUE(other->position().IsFinite());
}
