/*
 * Converts screen-pixel offsets to world units and finds the world corners of a sprite's
 * rectangle.
 */
#include "core/util/MUtils.h"

#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

engine::Vec2 MUtils::FromScreenToWorld(engine::Vec2 v, float camSize, float screenWidth, float screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return {};
  // The view is camSize * 2 units high: with camSize 5 on a 1920x1080 screen, 1080 pixels make 10
  // units on either axis, as the width cancels out.
  return {v.x / screenWidth * screenWidth / screenHeight * camSize * 2, v.y / screenHeight * camSize * 2};
}

void MUtils::WorldCorners(const engine::SpriteRenderer* renderer, std::vector<engine::Vec3>& corners) {
  if (corners.size() < 4) corners.resize(4);
  // The resize comes first, so corners 0 to 3 can be indexed even without a renderer.
  if (!renderer) return;
  engine::Bounds b = renderer->localBounds();
  engine::Vec3 c = b.center, e = b.extents;
  corners[0] = c - e;
  corners[1] = {c.x - e.x, c.y + e.y, 0};
  corners[2] = c + e;
  corners[3] = {c.x + e.x, c.y - e.y, 0};
  const engine::Transform* t = renderer->transform();
  const engine::Mat4& m = t->localToWorldMatrix();
  engine::Vec3 p = t->position();
  for (size_t i = 0; i < 4; ++i) {
    engine::Vec3& corner = corners[i];
    corner = m.MultiplyVector(corner);
    corner.x += p.x;
    corner.y += p.y;
    corner.z = 0;
  }
}
