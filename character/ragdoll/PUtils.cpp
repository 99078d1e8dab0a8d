/*
 * Stateless helpers for mirroring hinges, finding near points, switching collisions and rating
 * hits.
 */
#include "character/ragdoll/PUtils.h"

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

void PUtils::SwapHingeJointOrientation(engine::HingeJoint* hj) {
  if (!hj) return;
  // Both limits are read before either is written: (-10, 120) becomes (-120, 10), and a second
  // call restores it.
  float mn = hj->limits.min, mx = hj->limits.max;
  hj->limits.min = -mx;
  hj->limits.max = -mn;
}

engine::Vec2 PUtils::GetClosestColliderPoint(const std::vector<engine::Collider*>& colliders, engine::Vec2 point) {
  engine::Collider* which = nullptr;
  return GetClosestColliderPoint(colliders, point, which);
}

engine::Vec2 PUtils::GetClosestColliderPoint(const std::vector<engine::Collider*>& colliders, engine::Vec2 point,
                                             engine::Collider*& which) {
  constexpr float kMax = std::numeric_limits<float>::max();
  engine::Vec2 best{-kMax, -kMax};
  float bestD = kMax;
  which = nullptr;
  for (auto* c : colliders) {
    if (!c) continue;
    engine::Vec3 p = c->ClosestPoint({point.x, point.y, 0});
    float d = (p.xy() - point).sqrMagnitude();
    // The strict comparison lets the earlier collider win a tie.
    if (d < bestD) {
      bestD = d;
      best = p.xy();
      which = c;
    }
  }
  return best;
}

void PUtils::EnableCollision(const std::vector<engine::Collider*>& a, const std::vector<engine::Collider*>& b,
                             bool enable) {
  for (auto* x : a)
    for (auto* y : b)
      if (x && y && x != y) engine::Physics::IgnoreCollision(x, y, !enable);
}

engine::Vec3 PUtils::GetCollisionDamage(const engine::Collision& c) {
  engine::Vec3 d = c.relativeVelocity * c.impulse.magnitude();
  engine::Rigidbody* other = c.rigidbody;
  if (other && c.gameObject) {
    // The hook may be unset, and calling an empty std::function throws. For example, velocity (3,
    // 4, 0) with impulse length 2 gives (6, 8, 0); a counted body of mass 5 at speed 2 adds 10
    // along that direction, making (12, 16, 0).
    if (usesMassInDamage && usesMassInDamage(c.gameObject)) {
      float len = d.magnitude();
      engine::Vec3 unit = len > 1e-5f ? d / len : engine::Vec3{};
      d = d + unit * (other->mass * other->velocity().magnitude());
    }
  }
  return d;
}
