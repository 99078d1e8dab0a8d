#pragma once
// Value records of the physics layer: force modes, body constraints, joint
// limits/springs/motors/drives, contact and hit records.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

class Collider;
class Rigidbody;
class Object;
class Transform;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Bit flags; freezing z position and x/y rotation is always on in this game.
enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezePosition = 14,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezeRotation = 112,
  FreezeAll = 126,
};

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0;
  static void Describe(engine::Fields<PhysicMaterial> f) {
    f("dynamicFriction", &PhysicMaterial::dynamicFriction)("staticFriction", &PhysicMaterial::staticFriction)(
        "bounciness", &PhysicMaterial::bounciness);
  }
};

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
  float bounciness = 0;
  float bounceMinVelocity = 0.2f;
  float contactDistance = 0;
  static void Describe(engine::Fields<JointLimits> f) {
    f("min", &JointLimits::min)("max", &JointLimits::max)("bounciness", &JointLimits::bounciness)(
        "bounceMinVelocity", &JointLimits::bounceMinVelocity)("contactDistance", &JointLimits::contactDistance);
  }
};

struct JointSpring {
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;  // degrees
  static void Describe(engine::Fields<JointSpring> f) {
    f("spring", &JointSpring::spring)("damper", &JointSpring::damper)("targetPosition", &JointSpring::targetPosition);
  }
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;
  bool freeSpin = false;
  static void Describe(engine::Fields<JointMotor> f) {
    f("targetVelocity", &JointMotor::targetVelocity)("force", &JointMotor::force)("freeSpin", &JointMotor::freeSpin);
  }
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

struct SoftJointLimit {
  float limit = 0;  // metres for linear, degrees for angular
  float bounciness = 0;
  float contactDistance = 0;
  static void Describe(engine::Fields<SoftJointLimit> f) {
    f("limit", &SoftJointLimit::limit)("bounciness", &SoftJointLimit::bounciness)(
        "contactDistance", &SoftJointLimit::contactDistance);
  }
};

struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = 3.402823e+38f;
  static void Describe(engine::Fields<JointDrive> f) {
    f("positionSpring", &JointDrive::positionSpring)("positionDamper", &JointDrive::positionDamper)(
        "maximumForce", &JointDrive::maximumForce);
  }
};

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // from the other collider towards this one
  float separation = 0;
  float impulse = 0;  // along the normal, N*s
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a body is told about one touching pair; seen from the receiver.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, null for static geometry
  Object* gameObject = nullptr;    // the other collider's object
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;
  Vec3 impulse;           // total over the contacts
  Vec3 relativeVelocity;  // other minus this, at the first contact
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

}  // namespace engine
