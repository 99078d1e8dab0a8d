#pragma once
// Shared between the physics sources only: the simulation-side state of each
// component and conversions to and from the simulation's types.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q.normalized()), ToBt(p)); }

// What a simulation object stands for; set as its user pointer.
struct PhysicsOwner {
  Rigidbody* body = nullptr;      // a body's own object
  Collider* collider = nullptr;   // a static collider or a trigger riding on a body
};

// Whether an object has components that take contact or trigger calls,
// recomputed only when its component list changes.
struct ListenCache {
  uint64_t stamp = ~0ull;
  bool listens = false;
};

struct Collider::Built {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static or trigger-on-body
  PhysicsOwner owner;
  std::vector<float> key;
  Rigidbody* body = nullptr;
  bool trigger = false;
  int layer = 0;
  btTransform offset;  // in the body's frame
  uint64_t writtenVersion = ~0ull;
  ListenCache listen;  // of the collider's own object
};

struct Rigidbody::Built {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  PhysicsOwner owner;
  std::vector<Collider*> solids;    // compound child order
  std::vector<Collider*> triggers;  // separate objects that follow the body
  // Settings last pushed.
  float mass = -1, drag = -1, angularDrag = -1, dragDt = -1;
  bool kinematic = false, gravity = true;
  int constraints = -1;
  Vec3 inertia;
  bool explicitInertia = false;
  bool movedWhileKinematic = false;
  bool hasMoveTarget = false;
  btTransform moveTarget;
  uint64_t writtenVersion = ~0ull;
  btTransform prev, cur;
  btVector3 preStepVelocity{0, 0, 0};
  btVector3 savedLin{0, 0, 0}, savedAng{0, 0, 0};  // held while kinematic
  int depth = 0;
  bool warnedMass = false;
  bool shownCur = true;  // the transform holds `cur`, not an interpolated pose
  ListenCache listen;
};

struct Joint::Built {
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  btJointFeedback feedback;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  Rigidbody* own = nullptr;
  Rigidbody* connected = nullptr;
  std::vector<float> key;
  std::vector<float> applied;
};

}  // namespace engine
