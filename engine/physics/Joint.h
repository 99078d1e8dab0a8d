#pragma once
// Joints between the body on this object and a connected body (or the world).
// All are six-axis spring constraints underneath; a joint whose force or
// torque passes its break limit is removed after the step, its object is sent
// OnJointBreak and the component is destroyed.
#include <limits>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsTypes.h"

class btGeneric6DofSpring2Constraint;

namespace engine {

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Ref<Rigidbody> connectedBody;  // null: fixed to the world
  Vec3 anchor;                   // in this object's local space
  Vec3 axis{1, 0, 0};
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor;  // in the connected body's local space (world when none)
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  bool enableCollision = false;
  bool enablePreprocessing = true;
  float massScale = 1;
  float connectedMassScale = 1;

  // Force and torque the joint applied in the last step (world space).
  Vec3 currentForce() const { return currentForce_; }
  Vec3 currentTorque() const { return currentTorque_; }
  bool broken() const { return broken_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- for the physics world ----
  // (Re)creates the constraint when its bodies or frame inputs changed.
  void Build();
  void Release();
  // After a step: reads forces, returns true when the joint broke.
  bool AfterStep(float dt);
  // Before a step: drives and limits from the fields.
  virtual void Apply() = 0;
  btGeneric6DofSpring2Constraint* constraint() const;
  // Wakes both bodies when the drive settings differ from the last ones.
  void WakeIfChanged(const std::vector<float>& settings);
  Rigidbody* body() const;

  static void Describe(engine::Fields<Joint> f);

 protected:
  friend class PhysicsWorld;
  struct Built;
  std::unique_ptr<Built> built_;
  // Rotation of the joint frame in this object's local space.
  virtual Quat FrameRotation() const;
  Vec3 currentForce_, currentTorque_;
  bool broken_ = false;
  bool registered_ = false;
  bool warnedSelf_ = false;
};

// One free rotation about `axis`.
class HingeJoint : public Joint {
 public:
  JointLimits limits;
  JointSpring spring;
  JointMotor motor;
  bool useLimits = false;
  bool useSpring = false;
  bool useMotor = false;
  // Degrees, and degrees per second, of this body relative to the connected one.
  float angle() const;
  float velocity() const;
  void Apply() override;
  static void Describe(engine::Fields<HingeJoint> f);
};

class FixedJoint : public Joint {
 public:
  void Apply() override;
  static void Describe(engine::Fields<FixedJoint> f);
};

// Per-axis locks, limits and drives in the frame of `axis` (x) and
// `secondaryAxis` (y).
class ConfigurableJoint : public Joint {
 public:
  Vec3 secondaryAxis{0, 1, 0};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  SoftJointLimit linearLimit;
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
  JointDrive xDrive, yDrive, zDrive, angularXDrive, angularYZDrive;
  Vec3 targetPosition;         // in the joint frame
  Vec3 targetVelocity;         // metres per second, joint frame
  Vec3 targetAngularVelocity;  // degrees per second, joint frame
  Quat targetRotation;
  void Apply() override;
  // Offset of this body from its rest pose, in the joint frame.
  Vec3 linearOffset() const;
  static void Describe(engine::Fields<ConfigurableJoint> f);

 protected:
  Quat FrameRotation() const override;
};

}  // namespace engine
