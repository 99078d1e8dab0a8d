/*
 * Checks that a hinge joint can be read into a settings object and rebuilt from it, and that the
 * rebuilt joint behaves the same in the simulation. GetSettings copies the fields from a live
 * joint and GetJoint adds a new joint to a body from such settings. The tests build bars, run the
 * world at 0.02 s per frame, and compare both the fields and the resulting angle. Values that the
 * simulation computes, such as angle and force, are read out but not written back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/util/HingeJointSettingsHolder.h"
#include "core/util/HingeJointUtils.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace {
using namespace engine;

Rigidbody* Bar(const Vec3& at, const char* name) {
  Object* o = Object::Create(name);
  o->transform()->set_position(at);
  o->AddComponent<BoxCollider>()->size = {1, 0.2f, 0.2f};
  auto* rb = o->AddComponent<Rigidbody>();
  // Without angular drag, the swing is shaped by gravity and the joint's own limit, motor or
  // spring.
  rb->angularDrag = 0;
  return rb;
}

void Steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.Frame(0.02f);
}

// A fixed bar and a swinging one hinged at (0.5, 0), with a gap between them
// so that they never touch even with collision between them on.
struct Rig {
  Rigidbody* fixed = nullptr;
  Rigidbody* swing = nullptr;
  HingeJoint* hinge = nullptr;
  Rig() {
    // The bars are 1 long, so this one spans x from -0.7 to 0.3 and the swinging one from 0.5 to
    // 1.5, which leaves a gap of 0.2.
    fixed = Bar({-0.2f, 0, 0}, "Fixed");
    // A kinematic body is not moved by forces, so the pivot stays in place while the other bar
    // hangs from it.
    fixed->isKinematic = true;
    swing = Bar({1, 0, 0}, "Swing");
    hinge = swing->gameObject()->AddComponent<HingeJoint>();
    hinge->connectedBody = fixed;
    // The anchor is in the bar's own space: 1 - 0.5 puts the pivot at world x 0.5, the left end of
    // the bar.
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
  }
  // Measures how far the joint has let the bar drift: its anchor in world space against the fixed
  // pivot.
  float PivotGap(const HingeJoint* h) const {
    return Vec3::Distance(swing->transform()->TransformPoint(h->anchor), {0.5f, 0, 0});
  }
};

// Compares exactly, since these fields are copied and not computed. connectedAnchor and the
// read-only values are left out and checked in the tests themselves.
void ExpectWritableFieldsEqual(const HingeJointSettings& s, const HingeJoint* h) {
  EXPECT_EQ(s.anchor, h->anchor);
  EXPECT_EQ(s.autoConfigureConnectedAnchor, h->autoConfigureConnectedAnchor);
  EXPECT_EQ(s.axis, h->axis);
  EXPECT_EQ(s.breakForce, h->breakForce);
  EXPECT_EQ(s.breakTorque, h->breakTorque);
  EXPECT_EQ(s.connectedBody.get(), h->connectedBody.get());
  EXPECT_EQ(s.connectedMassScale, h->connectedMassScale);
  EXPECT_EQ(s.enablePreprocessing, h->enablePreprocessing);
  EXPECT_EQ(s.enableCollision, h->enableCollision);
  EXPECT_EQ(s.limits.min, h->limits.min);
  EXPECT_EQ(s.limits.max, h->limits.max);
  EXPECT_EQ(s.limits.bounciness, h->limits.bounciness);
  EXPECT_EQ(s.limits.bounceMinVelocity, h->limits.bounceMinVelocity);
  EXPECT_EQ(s.limits.contactDistance, h->limits.contactDistance);
  EXPECT_EQ(s.massScale, h->massScale);
  EXPECT_EQ(s.motor.targetVelocity, h->motor.targetVelocity);
  EXPECT_EQ(s.motor.force, h->motor.force);
  EXPECT_EQ(s.motor.freeSpin, h->motor.freeSpin);
  EXPECT_EQ(s.spring.spring, h->spring.spring);
  EXPECT_EQ(s.spring.damper, h->spring.damper);
  EXPECT_EQ(s.spring.targetPosition, h->spring.targetPosition);
  EXPECT_EQ(s.useLimits, h->useLimits);
  EXPECT_EQ(s.useMotor, h->useMotor);
  EXPECT_EQ(s.useSpring, h->useSpring);
}

TEST(HingeJointUtilsTest, SettingsSurviveTakingTheJointDownAndPuttingItBack) {
  World world;
  Rig rig;
  HingeJoint* h = rig.hinge;
  // The settings are given distinctive values here so that a field lost in the copy shows up as a
  // difference later.
  h->breakForce = 5000;
  h->breakTorque = 7000;
  h->connectedMassScale = 1.5f;
  h->massScale = 0.75f;
  h->enablePreprocessing = false;
  h->enableCollision = true;
  h->useLimits = true;
  h->limits = {-40, 30, 0.1f, 0.5f, 0.01f};
  h->spring = {5, 0.5f, 10};
  h->useSpring = false;
  h->motor = {-30, 2, true};
  h->useMotor = true;
  Steps(world, 40);  // swings down under gravity onto its lower limit

  HingeJointSettings s = HingeJointUtils::GetSettings(h);
  ExpectWritableFieldsEqual(s, h);
  EXPECT_EQ(s.connectedBody.get(), rig.fixed);
  EXPECT_EQ(s.connectedAnchor, h->connectedAnchor);
  // The pivot seen from the fixed bar: 0.5 - (-0.2) = 0.7.
  EXPECT_NEAR(s.connectedAnchor.x, 0.7f, 1e-4);
  // The read-only values are read off the joint as it hangs.
  EXPECT_EQ(s.angle, h->angle());
  // The tolerance of 3 degrees allows for the bar still moving a little against its limit.
  EXPECT_NEAR(s.angle, -40, 3);
  EXPECT_EQ(s.velocity, h->velocity());
  EXPECT_EQ(s.currentForce, h->currentForce());
  EXPECT_EQ(s.currentTorque, h->currentTorque());
  EXPECT_GT(s.currentForce.magnitude(), 1);  // holding the bar up

  // Taken down, and put back on a fresh bar at the rest pose.
  Object::Destroy(rig.swing->gameObject());
  // One frame lets the destruction take effect before the new bar appears in the same place.
  Steps(world, 1);
  // The bar has to start level again: rebuilt on a hanging bar, the joint would not have the same
  // pose as its zero angle, and the -40 limit would mean another position.
  rig.swing = Bar({1, 0, 0}, "Swing again");

  // Put back from the settings: same writable fields, none of the read-only ones.
  HingeJoint* again = HingeJointUtils::GetJoint(rig.swing, s);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject(), rig.swing->gameObject());
  ExpectWritableFieldsEqual(s, again);
  // No frame has run since the joint was made, so a force other than zero could only have come
  // from the settings.
  EXPECT_EQ(again->currentForce(), Vec3());
  Steps(world, 40);
  // A pivot still in place after 0.8 s shows that the rebuilt joint really holds the bar, beyond
  // having equal fields.
  EXPECT_LT(rig.PivotGap(again), 0.01f);
  EXPECT_NEAR(again->angle(), -40, 3);  // the copied limit holds it
  EXPECT_NEAR(again->connectedAnchor.x, 0.7f, 1e-4);
  EXPECT_EQ(HingeJointUtils::GetSettings(again).useMotor, true);
}

TEST(HingeJointUtilsTest, AuthoredSettingsAndMissingInputs) {
  World world;
  Rig rig;
  Object::Destroy(rig.hinge);
  Object::Destroy(rig.fixed->gameObject());
  Steps(world, 1);
  // Without gravity the spring is the one thing turning the bar, so it can settle at its target
  // and not sag below it.
  rig.swing->useGravity = false;

  HingeJointSettingsHolder holder;
  holder.anchor = {-0.5f, 0, 0};
  holder.axis = {0, 0, 1};
  // The limits are far above the forces in this scene, so the joint cannot break while the spring
  // swings the bar.
  holder.breakForce = holder.breakTorque = 1e6f;
  holder.useSpring = true;
  holder.spring.spring = 20;
  holder.spring.damper = 2;
  holder.spring.targetPosition = 40;
  holder.velocity = 123;  // read-only: never applied
  HingeJoint* h = HingeJointUtils::GetJoint(rig.swing, holder);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->connectedBody.get(), nullptr);  // an asset names no body: pinned to the world
  // 250 frames are 5 s, long enough for the damper to bring the bar to rest near 40 degrees.
  Steps(world, 250);
  EXPECT_NEAR(h->angle(), 40, 1);  // the authored spring drives it
  EXPECT_NEAR(h->velocity(), 0, 1);

  LogCapture log;
  // Missing inputs are logged and answered with a null joint or with default settings, so a caller
  // of GetJoint has to check the result.
  EXPECT_EQ(HingeJointUtils::GetJoint(nullptr, HingeJointSettings{}), nullptr);
  EXPECT_TRUE(log.Contains("no target body"));
  HingeJointSettings none = HingeJointUtils::GetSettings(nullptr);
  EXPECT_EQ(none.connectedBody.get(), nullptr);
  EXPECT_TRUE(log.Contains("no hinge joint"));
}

}  // namespace
