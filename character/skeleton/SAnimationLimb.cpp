/*
 * Gives one animated limb's transform and sprite to code that works through `ISLimb`.
 */
#include "character/skeleton/SAnimationLimb.h"

#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SAnimationLimb);

// Callers should use this rather than `t`, which may be unset.
engine::Transform* SAnimationLimb::GetTransform() const {
  // An unset transform means the limb's own object.
  return t ? t.get() : transform();
}

// Null when no sprite renderer is set, so callers must check.
engine::SpriteRenderer* SAnimationLimb::GetGraphics() const { return limbSpriteRenderer.get(); }

void SAnimationLimb::Describe(engine::Fields<SAnimationLimb> f) {
  f("limbName", &SAnimationLimb::limbName)("t", &SAnimationLimb::t)("properties", &SAnimationLimb::properties)(
      "limbSpriteRenderer", &SAnimationLimb::limbSpriteRenderer)("physicsLimb", &SAnimationLimb::physicsLimb);
}
