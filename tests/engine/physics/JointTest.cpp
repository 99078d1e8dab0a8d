#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {
// A bar hanging from a world pivot at the origin, its centre `side` metres
// along x; turned 180 degrees about y for a left-facing figure.
HingeJoint* Bar(float side, bool turned) {
  Object* o = Object::Create("Bar");
  o->transform()->set_position({side, 0, 0});
  if (turned) o->transform()->set_rotation(Quat::Euler(0, 180, 0));
  o->AddComponent<BoxCollider>()->size = {1, 0.1f, 0.1f};
  auto* rb = o->AddComponent<Rigidbody>();
  rb->angularDrag = 0;
  auto* h = o->AddComponent<HingeJoint>();
  h->axis = {0, 0, 1};
  h->anchor = {-0.5f, 0, 0};  // the pivot end, whichever way the bar faces
  return h;
}

struct BreakRecorder : Component {
  int breaks = 0;
  float force = 0;
  void OnJointBreak(float f) override {
    ++breaks;
    force = f;
  }
};
}  // namespace

TEST(HingeJoint, LimitsHoldForBothFacings) {
  struct Case {
    bool turned;
    float min, max;
  } cases[] = {{false, -30, 15}, {true, -15, 30}};  // mirrored: (min, max) -> (-max, -min)
  for (auto& c : cases) {
    World world;
    HingeJoint* h = Bar(c.turned ? -0.5f : 0.5f, c.turned);
    h->useLimits = true;
    h->limits.min = c.min;
    h->limits.max = c.max;
    auto* rb = h->GetComponent<Rigidbody>();
    rb->useGravity = false;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 150; ++i) {
      // World torque about +z for half the time, then about -z.
      rb->AddTorque({0, 0, i < 75 ? 5.0f : -5.0f});
      Steps(world, 1);
      lo = std::min(lo, h->angle());
      hi = std::max(hi, h->angle());
      ASSERT_NEAR(Vec3::Distance(rb->transform()->TransformPoint(h->anchor), {0, 0, 0}), 0, 0.01f) << i;
    }
    EXPECT_NEAR(lo, c.min, 2.0f) << c.turned;
    EXPECT_NEAR(hi, c.max, 2.0f) << c.turned;
    // The picture is mirrored: a turned figure's world rotation is the opposite.
    (void)0;
  }
}

TEST(HingeJoint, SpringReachesItsTarget) {
  World world;
  HingeJoint* h = Bar(0.5f, false);
  h->GetComponent<Rigidbody>()->useGravity = false;
  h->useSpring = true;
  h->spring = {20, 2, 40};
  Steps(world, 250);
  EXPECT_NEAR(h->angle(), 40, 1.0f);
  EXPECT_NEAR(h->velocity(), 0, 1.0f);
}

TEST(HingeJoint, MotorReachesItsVelocity) {
  World world;
  HingeJoint* h = Bar(0.5f, false);
  h->GetComponent<Rigidbody>()->useGravity = false;
  h->useMotor = true;
  h->motor = {90, 50, false};
  Steps(world, 50);
  EXPECT_NEAR(h->velocity(), 90, 1.0f);
  EXPECT_GT(h->angle(), 30);
  // Reversed.
  h->motor.targetVelocity = -45;
  Steps(world, 50);
  EXPECT_NEAR(h->velocity(), -45, 1.0f);
}

TEST(HingeJoint, ConnectsTwoBodiesAndRefusesItself) {
  LogCapture log;
  World world;
  Rigidbody* a = Box({0, 0, 0}, {1, 0.2f, 0.2f}, 1, "A");
  a->isKinematic = true;
  Rigidbody* b = Box({1, 0, 0}, {1, 0.2f, 0.2f}, 1, "B");
  auto* h = b->gameObject()->AddComponent<HingeJoint>();
  h->axis = {0, 0, 1};
  h->anchor = {-0.5f, 0, 0};
  h->connectedBody = a;
  auto* self = a->gameObject()->AddComponent<HingeJoint>();
  self->connectedBody = a;
  Steps(world, 15);
  EXPECT_NEAR(Vec3::Distance(b->transform()->TransformPoint(h->anchor), {0.5f, 0, 0}), 0, 0.01f);
  EXPECT_NEAR(h->connectedAnchor.x, 0.5f, 1e-4);
  EXPECT_LT(h->angle(), -20);  // swinging down, clockwise
  EXPECT_LT(h->velocity(), 0);
  EXPECT_TRUE(log.Contains("connects its body to itself"));
  // The connected body goes: the joint holds nothing and nothing crashes.
  Object::Destroy(a->gameObject());
  Steps(world, 20);
  EXPECT_LT(b->position().y, -1);
}

TEST(FixedJoint, BreaksAboveItsForceAndNotBelow) {
  struct Case {
    float breakForce;
    bool breaks;
  } cases[] = {{15, false}, {5, true}};
  for (auto& c : cases) {
    World world;
    Rigidbody* rb = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});  // mass 1 hanging: 9.81 N
    auto* j = rb->gameObject()->AddComponent<FixedJoint>();
    j->breakForce = c.breakForce;
    auto* rec = rb->gameObject()->AddComponent<BreakRecorder>();
    Steps(world, 30);
    EXPECT_EQ(rec->breaks, c.breaks ? 1 : 0) << c.breakForce;
    if (c.breaks) {
      EXPECT_FLOAT_EQ(rec->force, 5);
      EXPECT_EQ(rb->GetComponent<FixedJoint>(), nullptr);
      EXPECT_LT(rb->position().y, -0.5f);
    } else {
      EXPECT_NEAR(j->currentForce().y, 9.81f, 0.2f);
      EXPECT_NEAR(rb->position().y, 0, 0.01f);
    }
  }
}

TEST(ConfigurableJoint, SliderDriveReachesTargetPosition) {
  World world;
  Rigidbody* rb = Box({0, 2, 0}, {0.3f, 0.3f, 0.3f}, 1, "Trolley");
  auto* j = rb->gameObject()->AddComponent<ConfigurableJoint>();
  j->axis = Vec3(1, -0.5f, 0).normalized();  // a zipline sloping down to the right
  j->secondaryAxis = {0, 1, 0};
  j->xMotion = ConfigurableJointMotion::Limited;
  j->linearLimit.limit = 10;
  j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
  j->xDrive = {60, 15, 1000};
  j->targetPosition = {2, 0, 0};
  Steps(world, 300);
  // Gravity pulls along the slope too; the spring balances it a little further on.
  float along = Vec3::Dot(rb->position() - Vec3{0, 2, 0}, j->axis);
  float sag = 9.81f * (0.5f / std::sqrt(1.25f)) / 60;
  EXPECT_NEAR(along, 2 + sag, 0.03f);
  EXPECT_NEAR(j->linearOffset().x, along, 0.03f);
  float off = Vec3::Cross(rb->position() - Vec3{0, 2, 0}, j->axis).magnitude();
  EXPECT_LT(off, 0.01f);
  // Drive by velocity: a free slider with a target speed.
  j->xDrive = {0, 0, 100};
  j->targetVelocity = {-1, 0, 0};
  Steps(world, 50);
  EXPECT_NEAR(Vec3::Dot(rb->velocity(), j->axis), -1, 0.05f);
}

TEST(HingeJoint, FieldsReadFromSceneData) {
  World world;
  Object* o = Object::Create("Limb");
  o->AddComponent<CapsuleCollider>();
  o->AddComponent<Rigidbody>();
  auto* c = o->AddComponent("HingeJoint");
  ASSERT_NE(c, nullptr);
  const ComponentType* type = FindComponentType("HingeJoint");
  ASSERT_TRUE(type && type->fields);
  LoadContext ctx;
  type->fields->Read(c, Json::parse(R"({"axis": [0, 0, 1], "useLimits": true,
      "limits": {"min": -30, "max": 15, "bounciness": 0.1, "bounceMinVelocity": 0.3, "contactDistance": 0},
      "spring": {"spring": 5, "damper": 1, "targetPosition": 10}, "motor": {"targetVelocity": 20, "force": 3, "freeSpin": true},
      "breakForce": 500})"), ctx);
  auto* h = dynamic_cast<HingeJoint*>(c);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->axis, Vec3(0, 0, 1));
  EXPECT_TRUE(h->useLimits);
  EXPECT_FLOAT_EQ(h->limits.min, -30);
  EXPECT_FLOAT_EQ(h->limits.bounceMinVelocity, 0.3f);
  EXPECT_FLOAT_EQ(h->spring.targetPosition, 10);
  EXPECT_TRUE(h->motor.freeSpin);
  EXPECT_FLOAT_EQ(h->breakForce, 500);
  Steps(world, 2);
  EXPECT_NE(h->constraint(), nullptr);
}

TEST(HingeJoint, AnchorEditedAtRunTimeMovesThePivot) {
  World world;
  HingeJoint* h = Bar(0.5f, false);
  Rigidbody* rb = h->GetComponent<Rigidbody>();
  Steps(world, 10);  // swinging about the end
  EXPECT_GT(Vec3::Distance(rb->position(), {0.5f, 0, 0}), 0.01f);
  h->anchor = {0, 0, 0};  // now about its middle, wherever that is
  Steps(world, 1);
  Vec3 pivot = rb->position();
  Steps(world, 50);
  EXPECT_NEAR(Vec3::Distance(rb->position(), pivot), 0, 0.01f);
}

namespace {
// A trolley on a horizontal slider along x from a world anchor, no gravity.
ConfigurableJoint* Trolley(World&, Vec3 at = {0, 0, 0}) {
  Rigidbody* rb = Box(at, {0.3f, 0.3f, 0.3f}, 1, "Trolley");
  rb->useGravity = false;
  rb->angularDrag = 0;
  auto* j = rb->gameObject()->AddComponent<ConfigurableJoint>();
  j->axis = {1, 0, 0};
  j->secondaryAxis = {0, 1, 0};
  j->xMotion = ConfigurableJointMotion::Free;
  j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
  return j;
}
}  // namespace

TEST(ConfigurableJoint, MaximumForceCapsTheSpringDrive) {
  struct Case {
    float maximumForce;
    float maxTravelAfterHalfSecond;
    float furthest;  // the capped drive brakes no harder than it pulls, so it runs past
  } cases[] = {{2, 0.5f * 2 * 0.25f + 0.02f, 4.2f}, {3.402823e+38f, 100, 3.05f}};
  for (auto& c : cases) {
    World world;
    ConfigurableJoint* j = Trolley(world);
    Rigidbody* rb = j->GetComponent<Rigidbody>();
    j->xDrive = {400, 40, c.maximumForce};
    j->targetPosition = {3, 0, 0};
    float furthest = 0, harshest = 0, lastV = 0;
    for (int i = 0; i < 750; ++i) {
      Steps(world, 1);
      if (i == 24) {
        float travel = rb->position().x;
        EXPECT_LE(travel, c.maxTravelAfterHalfSecond) << c.maximumForce;  // a = F / m at most
        EXPECT_GT(travel, 0.1f) << c.maximumForce;
        if (c.maximumForce > 1e30f) EXPECT_GT(travel, 2) << c.maximumForce;  // uncapped: nearly there already
      }
      furthest = std::max(furthest, rb->position().x);
      harshest = std::max(harshest, std::fabs(rb->velocity().x - lastV) / 0.02f);
      lastV = rb->velocity().x;
    }
    if (c.maximumForce < 1e30f) {
      EXPECT_LT(harshest, c.maximumForce * 1.01f);  // pulling and braking alike
      EXPECT_GT(furthest, c.furthest);
    } else {
      EXPECT_LT(furthest, c.furthest);
    }
    // Settled on the target after 15 s either way.
    EXPECT_NEAR(rb->position().x, 3, 0.01f) << c.maximumForce;
    EXPECT_NEAR(rb->velocity().x, 0, 0.01f) << c.maximumForce;
  }
}

TEST(ConfigurableJoint, AngularDriveTurnsToTheTargetRotation) {
  World world;
  ConfigurableJoint* j = Trolley(world);
  Rigidbody* rb = j->GetComponent<Rigidbody>();
  j->xMotion = ConfigurableJointMotion::Locked;
  j->axis = {0, 0, 1};  // x of the joint frame is the plane's normal
  j->secondaryAxis = {0, 1, 0};
  j->angularXMotion = ConfigurableJointMotion::Free;
  j->angularXDrive = {50, 5, 3.402823e+38f};
  j->targetRotation = Quat::Euler(30, 0, 0);  // 30 degrees about the joint's x
  Steps(world, 300);
  EXPECT_NEAR(rb->rotation().eulerAngles().z, 30, 1.0f);
  EXPECT_NEAR(rb->angularVelocity().z, 0, 0.02f);
  j->targetRotation = Quat::Euler(-45, 0, 0);
  Steps(world, 300);
  EXPECT_NEAR(rb->rotation().eulerAngles().z, 360 - 45, 1.0f);
}

TEST(ConfigurableJoint, ProjectionPutsADriftedBodyBack) {
  struct Case {
    JointProjectionMode mode;
    bool putBack;
  } cases[] = {{JointProjectionMode::PositionAndRotation, true}, {JointProjectionMode::None, false}};
  for (auto& c : cases) {
    World world;
    ConfigurableJoint* j = Trolley(world);
    Rigidbody* rb = j->GetComponent<Rigidbody>();
    j->xMotion = ConfigurableJointMotion::Limited;
    j->linearLimit.limit = 1;
    j->projectionMode = c.mode;
    j->projectionDistance = 0.2f;
    Steps(world, 1);
    // Knocked far past the limit and off the locked axis in one go.
    rb->transform()->set_position({3, 1.5f, 0});
    Steps(world, 1);
    Vec3 p = rb->position();
    if (c.putBack) {
      // Within 0.2 of the allowed range (x in [-1, 1], y = 0).
      float outside = Vec3(p.x - 1, p.y, 0).magnitude();
      EXPECT_LE(outside, 0.2f + 1e-3f);
      EXPECT_GT(outside, 0.1f);
    } else {
      EXPECT_GT(p.y, 1.0f);
    }
  }
}
