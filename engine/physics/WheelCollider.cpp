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

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float exS = std::max(0.0f, extremumSlip), asS = std::max(exS, asymptoteSlip);
  float v;
  if (s >= asS) v = asymptoteValue;
  else if (s >= exS) v = extremumValue + (asymptoteValue - extremumValue) * (s - exS) / (asS - exS);
  else v = extremumValue * s / exS;  // exS > s >= 0 here
  v *= stiffness;
  return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}

namespace {
// Velocity change per unit impulse along `dir` at `rel` from the body's centre.
float Denominator(const btRigidBody* rb, const btVector3& rel, const btVector3& dir) {
  btVector3 lin = rb->getLinearFactor() * dir;
  btVector3 ang = (rb->getInvInertiaTensorWorld() * rel.cross(dir)) * rb->getAngularFactor();
  return rb->getInvMass() * lin.dot(dir) + ang.cross(rel).dot(dir);
}

// Slip left after this step's tyre impulse, solved implicitly so a light
// wheel neither flips its slip sign nor jumps past the extremum in one step:
// the slip s after the step satisfies s = s0 - k * grip(s), where k is the
// slip change per unit of grip (denominator x load x step). The smallest
// such s is taken: the tyre holds on while it can.
float SlipAfter(const WheelFrictionCurve& c, float s0, float k) {
  if (!(k > 0) || s0 == 0 || !std::isfinite(s0)) return s0;
  float sign = s0 < 0 ? -1.0f : 1.0f;
  float a = std::fabs(s0);
  auto g = [&](float x) { return x - a + k * c.Evaluate(x); };
  float exS = std::max(0.0f, c.extremumSlip);
  float slope = exS > 0 ? std::max(0.0f, c.extremumValue * c.stiffness) / exS : 0.0f;
  float lin = a / (1 + k * slope);
  if (exS > 0 && lin <= exS) return sign * lin;  // on the rising part
  float lo = std::min(exS, a), hi = a;
  if (g(lo) >= 0) return sign * lo;
  for (int i = 0; i < 24; ++i) {
    float mid = 0.5f * (lo + hi);
    (g(mid) < 0 ? lo : hi) = mid;
  }
  return sign * hi;
}
}  // namespace

void WheelCollider::Simulate(float dt) {
  Rigidbody* body = attachedRigidbody();
  grounded_ = false;
  forwardSlip_ = sidewaysSlip_ = 0;
  btRigidBody* rb = body ? body->bt() : nullptr;
  if (!rb || body->isKinematic || !(radius > 0) || dt <= 0) return;
  float inertia = 0.5f * std::max(mass, 0.01f) * radius * radius;
  if (std::isfinite(motorTorque)) angularSpeed_ += motorTorque / inertia * dt;
  // The brake slows the spin and never turns it the other way.
  auto brake = [&] {
    float b = std::isfinite(brakeTorque) ? std::max(0.0f, brakeTorque) / inertia * dt : 0.0f;
    angularSpeed_ = std::fabs(angularSpeed_) <= b ? 0.0f : angularSpeed_ - Mathf::Sign(angularSpeed_) * b;
  };

  Vec3 top = transform()->TransformPoint(center);
  Vec3 down = -transform()->up();
  float travel = std::max(0.0f, suspensionDistance);
  float reach = travel + radius;
  // Nearest ground that is not the vehicle itself.
  // The wheel hangs at the spring's rest point, so ground further off than
  // that is not touched.
  float rest = Mathf::Clamp01(suspensionSpring.targetPosition) * travel;
  for (auto& h : Physics::RaycastAll(top, down, reach - rest, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Ignore)) {
    if (h.rigidbody == body) continue;
    hit_ = h;
    grounded_ = true;
    break;
  }
  if (!grounded_) {
    compression_ = 0;
    brake();
    angularSpeed_ *= 0.99f;
    spin_ += angularSpeed_ * dt * kRad2Deg;
    return;
  }
  compression_ = reach - hit_.distance;
  Vec3 contact = hit_.point;
  Vec3 at = contact + hit_.normal * forceAppPointDistance;
  // Damped by the body's own speed at the wheel, which is what the step uses.
  Vec3 v = body->velocity() + Vec3::Cross(body->angularVelocity(), contact - body->position());
  float compressionSpeed = -Vec3::Dot(v, hit_.normal);
  // Pressed from the spring's rest point; the ground only ever pushes.
  float load = std::max(0.0f, suspensionSpring.spring * (compression_ - rest) + suspensionSpring.damper * compressionSpeed);
  if (!std::isfinite(load)) load = 0;
  body->AddForceAtPosition(hit_.normal * load, at);

  // Forward, in the plane of play: the tyre pulls against its slip, at most
  // grip times load, and never more than ends the slip within this step.
  Vec3 tangent = Vec3::Cross(hit_.normal, Vec3::forward()).normalized() * -1.0f;
  if (Vec3::Dot(tangent, transform()->right()) < 0) tangent = -tangent;
  btVector3 rel = ToBt(contact - body->position());
  float along = Vec3::Dot(v, tangent);
  float slip = angularSpeed_ * radius - along;
  float denom = radius * radius / inertia + Denominator(rb, rel, ToBt(tangent));
  forwardSlip_ = SlipAfter(forwardFriction, slip, denom * load * dt);
  float j = (slip - forwardSlip_) / denom;  // impulse on the body along the tangent
  if (j != 0 && std::isfinite(j)) {
    body->AddForceAtPosition(tangent * (j / dt), at);
    angularSpeed_ -= j * radius / inertia;
  }
  // Sideways: along the axle, held against sliding the same way.
  Vec3 axle = Vec3::Cross(tangent, hit_.normal).normalized();
  float side = Vec3::Dot(v, axle);
  sidewaysSlip_ = side;
  float sideDenom = Denominator(rb, rel, ToBt(axle));
  if (sideDenom > 1e-9f) {
    sidewaysSlip_ = SlipAfter(sidewaysFriction, side, sideDenom * load * dt);
    float js = (side - sidewaysSlip_) / sideDenom;
    if (js != 0 && std::isfinite(js)) body->AddForceAtPosition(axle * (-js / dt), at);
  }
  brake();
  spin_ += angularSpeed_ * dt * kRad2Deg;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  float travel = std::max(0.0f, suspensionDistance);
  // In the air the wheel hangs at the spring's rest point.
  float out = grounded_ ? travel - compression_ : travel * (1 - Mathf::Clamp01(suspensionSpring.targetPosition));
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
