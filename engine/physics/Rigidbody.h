#pragma once
// A simulated body. Dynamic bodies move in the x-y plane and turn about z.
#include <memory>

#include "engine/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7;  // radians per second
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  // Extra frozen axes; z position and x/y rotation are always frozen.
  int constraints = RigidbodyConstraints::None;

  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  // Degrees are for the API elsewhere; angular velocity is radians per second.
  Vec3 angularVelocity() const;
  void set_angularVelocity(const Vec3& w);
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const { return position(); }

  // Diagonal inertia; a zero component locks that rotation axis. Unset means
  // computed from the colliders.
  void set_inertiaTensor(const Vec3& t);
  Vec3 inertiaTensor() const;
  void ResetInertiaTensor();

  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  // Torque about the world axes (N*m; radians for the velocity modes).
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `centre`, fading linearly to nothing at `radius` (0: no
  // fade); upwardsModifier lifts the push by moving the centre down.
  void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  btRigidBody* bt() const;
  // Pushes changed fields into the simulation (the physics world calls it).
  void PushSettings(float dt);
  static void Describe(engine::Fields<Rigidbody> f);
  struct Built;
  Built* built() const { return built_.get(); }

 private:
  friend class PhysicsWorld;
  bool Ready() const;
  std::unique_ptr<Built> built_;
  Vec3 inertia_{};
  bool explicitInertia_ = false;
  bool registered_ = false;
};

}  // namespace engine
