#pragma once
// Authored hinge-joint settings as a data asset.
#include <limits>
#include "engine/Asset.h"
#include "engine/Math.h"

struct JointLimitsStruct {
  float min = 0;
  float max = 0;
  float bounciness = 0;
  float bounceMinVelocity = 0.2f;
  float contactDistance = 0;
  static void Describe(engine::Fields<JointLimitsStruct> f);
};

struct JointMotorStruct {
  float force = 0;
  bool freeSpin = false;
  float targetVelocity = 0;
  static void Describe(engine::Fields<JointMotorStruct> f);
};

struct JointSpringStruct {
  float damper = 0;
  float spring = 0;
  float targetPosition = 0;
  static void Describe(engine::Fields<JointSpringStruct> f);
};

// The settings a hinge joint is re-created from, shared by the authored asset
// and the copy taken from a live joint. Fields in the order they are copied.
struct HingeJointFields {
  engine::Vec3 anchor;
  float angle = 0;
  bool autoConfigureConnectedAnchor = true;
  engine::Vec3 axis{1, 0, 0};
  float breakForce = std::numeric_limits<float>::infinity();  // unbreakable unless set
  float breakTorque = std::numeric_limits<float>::infinity();
  engine::Vec3 connectedAnchor;
  float connectedMassScale = 1;
  engine::Vec3 currentForce;
  engine::Vec3 currentTorque;
  bool enablePreprocessing = true;
  bool enableCollision = false;
  JointLimitsStruct limits;
  float massScale = 1;
  JointMotorStruct motor;
  JointSpringStruct spring;
  bool useLimits = false;
  bool useMotor = false;
  bool useSpring = false;
  float velocity = 0;
  static void Describe(engine::Fields<HingeJointFields> f);
};

// Authored hinge-joint settings (no connected body: that is a scene object).
class HingeJointSettingsHolder : public engine::Asset, public HingeJointFields {
 public:
  static void Describe(engine::Fields<HingeJointSettingsHolder> f) { HingeJointFields::Describe(f); }
};
