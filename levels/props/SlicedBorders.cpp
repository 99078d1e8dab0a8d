/*
 * Converts a sprite's pixel borders to units: 16 pixels at 100 per unit give 0.16. Without a
 * sprite or a positive pixelsPerUnit, both stay 0.
 */
#include "levels/props/SlicedBorders.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

SlicedBorders SlicedBorders::Of(const engine::SpriteRenderer* sr) {
  SlicedBorders b;
  const engine::Sprite* sp = sr ? sr->sprite : nullptr;
  if (!sp || sp->pixelsPerUnit <= 0) return b;
  b.top = sp->borderT / sp->pixelsPerUnit;
  b.bottom = sp->borderB / sp->pixelsPerUnit;
  return b;
}
