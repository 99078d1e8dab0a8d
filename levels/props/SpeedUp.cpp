/*
 * Pushes bodies found in a box each physics step and, separately, runs a coroutine that lights the
 * arrows one after another. The two share no changing state: a missing zone stops the push but not
 * the arrows. The push follows this component's right axis, while the box takes its pose from the
 * zone collider's transform.
 */
#include "levels/props/SpeedUp.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SpeedUp);

void SpeedUp::Describe(engine::Fields<SpeedUp> f) {
  f("force", &SpeedUp::force)("maxRbVelocityMagnitude", &SpeedUp::maxRbVelocityMagnitude)(
      "forceMode", &SpeedUp::forceMode)("forceMask", &SpeedUp::forceMask)("zoneCollider", &SpeedUp::zoneCollider)(
      "arrows", &SpeedUp::arrows)("arrowsCount", &SpeedUp::arrowsCount)("arrowColor1", &SpeedUp::arrowColor1)(
      "arrowColor2", &SpeedUp::arrowColor2)("animationSpeed", &SpeedUp::animationSpeed)(
      "animationRepeatDelay", &SpeedUp::animationRepeatDelay);
}

engine::Vec3 SpeedUp::forceDirection() const { return transform()->right(); }

void SpeedUp::Start() {
  if (AnimatedArrows() > 0) StartCoroutine(AnimateArrows());
}

int SpeedUp::AnimatedArrows() const { return std::max(0, std::min(arrowsCount, static_cast<int>(arrows.size()))); }

void SpeedUp::FixedUpdate() {
  engine::BoxCollider* zone = zoneCollider.get();
  if (!zone) return;
  engine::Transform* zt = zone->transform();
  // OverlapBox takes half extents, here from the transform's scale alone: a scale of 4 by 2 gives
  // 2 by 1.
  const engine::Vec3 half = zt->lossyScale() * 0.5f;
  const engine::Vec3 push = forceDirection() * force;
  for (engine::Collider* c : engine::Physics::OverlapBox(zt->position(), half, zt->rotation(), forceMask)) {
    engine::Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    if (!rb || rb->isKinematic) continue;
    // The cap is tested on the whole speed, in whatever direction; a faster body is not slowed,
    // just no longer pushed.
    if (rb->velocity().magnitude() < maxRbVelocityMagnitude) rb->AddForce(push, forceMode);
  }
}

void SpeedUp::Tint(int index, const engine::Color& c) {
  if (index < 0 || index >= static_cast<int>(arrows.size())) return;
  if (auto* a = arrows[static_cast<size_t>(index)].get()) a->color = c;
}

engine::Routine SpeedUp::AnimateArrows() {
  for (;;) {
    // Counted anew on each pass, so a changed arrowsCount or list takes effect on the next one.
    const int count = AnimatedArrows();
    if (count == 0) co_return;
    for (int i = 0; i < count; ++i) {
      // The previous arrow is dimmed before the current one is lit. At i = 0 both indices are 0,
      // so the order leaves the first arrow lit.
      Tint(std::clamp(i - 1, 0, count - 1), arrowColor1);
      Tint(std::clamp(i, 0, count - 1), arrowColor2);
      co_await engine::WaitSeconds(animationSpeed);
    }
    Tint(count - 1, arrowColor1);
    co_await engine::WaitSeconds(animationRepeatDelay);
  }
}
