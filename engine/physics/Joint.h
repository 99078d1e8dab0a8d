#pragma once
// Joints between the body on this object and a connected body (or the world).
// All are six-axis spring constraints underneath; a joint whose force or
// torque passes its break limit is removed after the step, its object is sent
// OnJointBreak and the component is destroyed.
#include <cstdint>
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
  // Kept for settings copies only. The solver takes each body's mass once
  // for all its rows, with no per-constraint hook to rescale it:
  float massScale = 1;
  float connectedMassScale = 1;
  // The solver has no pass that drops rows it cannot satisfy:
  bool enablePreprocessing = true;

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
  // Before a step: drives and limits from the fields (pushed when changed).
  virtual void Apply() = 0;
  // Right after a step, before poses are written back.
  virtual void Project() {}
  btGeneric6DofSpring2Constraint* constraint() const;
  // Wakes both bodies when the drive settings differ from the last ones;
  // true when they did.
  bool WakeIfChanged(const float* settings, size_t count);
  Rigidbody* body() const;

  static void Describe(engine::Fields<Joint> f);

 protected:
  friend class PhysicsWorld;
  struct Built;
  std::unique_ptr<Built> built_;
  // Rotation of the joint frame in this object's local space.
  virtual Quat FrameRotation() const;
  // Extra numbers (at most four) that rebuild the constraint when they change.
  virtual size_t FrameKey(float*) const { return 0; }
  Vec3 currentForce_, currentTorque_;
  bool broken_ = false;
  bool registered_ = false;
  bool warnedSelf_ = false;
};

// One free rotation about `axis`. Limits bounce only when they are met faster
// than `limits.bounceMinVelocity` (degrees per second). `limits.contactDistance`
// is kept for settings copies: the limit rows here start exactly at the angle.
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

enum class JointProjectionMode { None = 0, PositionAndRotation = 1 };

// Per-axis locks, limits and drives in the frame of `axis` (x) and
// `secondaryAxis` (y). A drive's maximumForce caps the net force of its spring
// and damper, braking included (so a capped drive arriving fast runs past its
// target and swings back before settling), and, on its own, its velocity pull. The angular drives turn this body, from its pose
// when the joint was made, to targetRotation in the joint frame (angularXDrive
// about x, angularYZDrive about y and z). With projection on, a body that drifted further than
// projectionDistance (metres) off its locked or limited axes, or further than
// projectionAngle (degrees) about a locked or limited x axis, is put back to
// that bound after the step.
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
  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;
  float projectionAngle = 180;
  void Apply() override;
  void Project() override;
  // Offset of this body from its rest pose, in the joint frame.
  Vec3 linearOffset() const;
  static void Describe(engine::Fields<ConfigurableJoint> f);

 protected:
  Quat FrameRotation() const override;
  size_t FrameKey(float* key) const override {
    key[0] = secondaryAxis.x, key[1] = secondaryAxis.y, key[2] = secondaryAxis.z;
    return 3;
  }

 private:
  void CapDrives();
  bool capped_ = false;  // some drive needs its force cap checked each step
  uint64_t capStep_ = ~0ull;  // step whose capped forces were pushed
};

}  // namespace engine
