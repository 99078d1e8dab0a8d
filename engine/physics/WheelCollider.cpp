#include "engine/physics/WheelCollider.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

WheelCollider::~WheelCollider() {
  if (registered_)
    if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

void WheelCollider::OnEnable() {
  registered_ = true;
  PhysicsWorld::Get().Add(this);
}

void WheelCollider::OnDisable() {
  registered_ = false;
  if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* b = t->gameObject()->GetComponent<Rigidbody>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

void WheelCollider::Simulate(float dt) {
  Rigidbody* body = attachedRigidbody();
  grounded_ = false;
  if (!body || !body->bt() || body->isKinematic || !(radius > 0) || dt <= 0) return;
  Vec3 top = transform()->TransformPoint(center);
  Vec3 down = -transform()->up();
  float reach = std::max(0.0f, suspensionDistance) + radius;
  // Nearest ground that is not the vehicle itself.
  for (auto& h : Physics::RaycastAll(top, down, reach, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (h.rigidbody == body) continue;
    hit_ = h;
    grounded_ = true;
    break;
  }
  if (!grounded_) {
    compression_ = 0;
    angularSpeed_ *= 0.99f;
    spin_ += angularSpeed_ * dt * kRad2Deg;
    return;
  }
  compression_ = reach - hit_.distance;
  // Damped by the body's own speed at the wheel, which is what the step uses.
  Vec3 pointVel = body->velocity() + Vec3::Cross(body->angularVelocity(), hit_.point - body->position());
  float compressionSpeed = -Vec3::Dot(pointVel, hit_.normal);
  // Pressed from fully out; the ground only ever pushes.
  float load = std::max(0.0f, suspensionSpring.spring * compression_ + suspensionSpring.damper * compressionSpeed);
  Vec3 contact = hit_.point;
  body->AddForceAtPosition(hit_.normal * load, contact);

  // Along the ground, in the plane of play.
  Vec3 tangent = Vec3::Cross(hit_.normal, Vec3::forward()).normalized() * -1.0f;
  if (Vec3::Dot(tangent, transform()->right()) < 0) tangent = -tangent;
  Vec3 v = body->velocity() + Vec3::Cross(body->angularVelocity(), contact - body->position());
  float along = Vec3::Dot(v, tangent);
  float grip = forwardFriction.stiffness * forwardFriction.extremumValue * load;
  float drive = motorTorque / radius;
  float brake = brakeTorque / radius;
  if (brake > 0 && std::fabs(along) > 1e-4f) {
    // A brake never pushes the car backwards: at most what stops it this step.
    float m = body->mass;
    float stop = std::fabs(along) * m / dt;
    drive -= Mathf::Sign(along) * std::min(brake, stop);
  }
  drive = Mathf::Clamp(drive, -grip, grip);
  if (drive != 0) body->AddForceAtPosition(tangent * drive, contact);
  angularSpeed_ = along / radius;
  spin_ += angularSpeed_ * dt * kRad2Deg;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  float travel = std::max(0.0f, suspensionDistance);
  float out = grounded_ ? std::max(0.0f, travel - compression_ + 0) : travel;
  out = Mathf::Clamp(out, 0.0f, travel);
  Vec3 top = transform()->TransformPoint(center);
  pos = top - transform()->up() * out;
  rot = transform()->rotation() * Quat::Euler(0, steerAngle, 0) * Quat::Euler(0, 0, -spin_);
}

void WheelCollider::Describe(engine::Fields<WheelCollider> f) {
  f("radius", &WheelCollider::radius)("mass", &WheelCollider::mass)("suspensionDistance",
                                                                     &WheelCollider::suspensionDistance)(
      "forceAppPointDistance", &WheelCollider::forceAppPointDistance)("suspensionSpring",
                                                                     &WheelCollider::suspensionSpring)(
      "motorTorque", &WheelCollider::motorTorque)("brakeTorque", &WheelCollider::brakeTorque)(
      "steerAngle", &WheelCollider::steerAngle)("forwardFriction", &WheelCollider::forwardFriction)(
      "sidewaysFriction", &WheelCollider::sidewaysFriction)("center", &WheelCollider::center);
}

TUMBLER_COMPONENT(WheelCollider);

}  // namespace engine
