/*
 * Bends a two-bone chain by measuring the current bone lengths, working out where the joints
 * belong, and turning root and then mid towards those points. Solve measures and turns, while
 * SolvePositions is pure geometry based on the law of cosines. OnEnable and OnDisable add the
 * chain to and remove it from the current AnimationSystem, with registered_ pairing the two.
 */
#include "engine/anim/IKChain2D.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/AnimationSystem.h"

namespace engine {

TUMBLER_COMPONENT(IKChain2D);

void IKChain2D::OnEnable() {
  if (auto* sys = AnimationSystem::Current()) {
    sys->Add(this);
    registered_ = true;
  }
}

void IKChain2D::OnDisable() {
  if (registered_)
    if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
  registered_ = false;
}

// Harmless after an earlier OnDisable, since registered_ is already false by then.
void IKChain2D::OnDestroy() { OnDisable(); }

void IKChain2D::SolvePositions(Vec2 a, float l1, float l2, Vec2 target, bool flip, Vec2 towards, Vec2& midOut,
                               Vec2& endOut) {
  Vec2 delta = target - a;
  float d = delta.magnitude();
  Vec2 dir = d > 1e-6f ? delta / d : towards.normalized();
  if (dir.sqrMagnitude() < 0.5f) dir = {1, 0};
  // Limits the distance to what the bones can span. Lengths 3 and 2 allow 1 to 5, so a target 7
  // away gives reach 5 and cosA = (9 + 25 - 4) / 30 = 1, a straight chain.
  float reach = std::clamp(d, std::fabs(l1 - l2), l1 + l2);
  // Equal bones folded right back give a reach of 0, which must not be divided by.
  float cosA = reach > 1e-6f ? (l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach) : 1.0f;
  float alpha = std::acos(std::clamp(cosA, -1.0f, 1.0f)) * (flip ? -1.0f : 1.0f);
  float c = std::cos(alpha), s = std::sin(alpha);
  Vec2 bendDir{dir.x * c - dir.y * s, dir.x * s + dir.y * c};
  midOut = a + bendDir * l1;
  endOut = a + dir * reach;
}

bool IKChain2D::Solve() {
  Transform* r = root.get();
  Transform* m = mid.get();
  Transform* e = end.get();
  if (!r || !m || !e) return false;
  Vec2 a = r->position().xy(), b = m->position().xy(), c = e->position().xy();
  float l1 = (b - a).magnitude(), l2 = (c - b).magnitude();
  if (l1 < 1e-6f || l2 < 1e-6f) return false;
  Vec2 wantMid, wantEnd;
  SolvePositions(a, l1, l2, transform()->position().xy(), flip, c - a, wantMid, wantEnd);
  float turnRoot = Vec2::SignedAngle(b - a, wantMid - a);
  if (std::isfinite(turnRoot) && turnRoot != 0)
    r->set_rotation(Quat::AngleAxis(turnRoot, Vec3::forward()) * r->rotation());
  // Turning root carries the joints below it along, so their positions are read again before mid's
  // turn is measured.
  Vec2 midNow = m->position().xy(), endNow = e->position().xy();
  float turnMid = Vec2::SignedAngle(endNow - midNow, wantEnd - midNow);
  if (std::isfinite(turnMid) && turnMid != 0)
    m->set_rotation(Quat::AngleAxis(turnMid, Vec3::forward()) * m->rotation());
  return true;
}

}  // namespace engine
