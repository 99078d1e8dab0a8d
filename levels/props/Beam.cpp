#include "levels/props/Beam.h"

#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/props/SlicedBorders.h"

TUMBLER_COMPONENT(Beam);

// The boxes keep their own depth: a box of no depth would never touch anything.
void Beam::Refresh() {
  engine::SpriteRenderer* sr = spriteRend.get();
  if (!sr) return;
  const SlicedBorders b = SlicedBorders::Of(sr);
  const float w = sr->size.x, h = sr->size.y;
  if (auto* m = middleCollider.get()) {
    m->size = {m->size.x, h, m->size.z};
    m->center = {};
  }
  if (auto* t = topCollider.get()) {
    t->size = {w, b.top, t->size.z};
    t->center = {0, (h - b.top) / 2, 0};
  }
  if (auto* d = bottomCollider.get()) {
    d->size = {w, b.bottom, d->size.z};
    d->center = {0, -(h - b.bottom) / 2, 0};
  }
}
