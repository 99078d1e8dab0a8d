/*
 * Lays out the bar from its height: Refresh sizes the sprite and places the collider, and Awake
 * then makes the collider solid or a trigger.
 */
#include "levels/props/PullUpBar.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/props/SlicedBorders.h"

TUMBLER_COMPONENT(PullUpBar);

void PullUpBar::Awake() {
  Refresh();
  if (grabCollider) grabCollider->isTrigger = !enableBarCollider;
}

void PullUpBar::Refresh() {
  engine::SpriteRenderer* sr = spriteRend.get();
  if (!sr) return;
  const SlicedBorders b = SlicedBorders::Of(sr);
  float s = transform()->lossyScale().y;
  if (s == 0) s = 1;  // a flattened bar keeps its unscaled layout
  // Dividing by the scale cancels it in the world: height 3 at scale 2 gives 1.5 local units plus
  // the borders.
  if (grabCollider) grabCollider->center = {0, b.bottom + (height + colliderYOffset) / s, 0};
  sr->size.y = b.top + height / s + b.bottom;
}
