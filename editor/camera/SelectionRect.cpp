/*
 * Places four corners around a centre and passes them to the line renderer.
 */
#include "editor/camera/SelectionRect.h"

#include "core/util/MExt.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(SelectionRect);

void SelectionRect::Enable(bool enable) { gameObject()->SetActive(enable); }

void SelectionRect::Draw(engine::Vec2 pos, float r, engine::Vec2 scale, float handleScale) {
  for (size_t i = 0; i < 4; ++i) {
    // Scaled before rotating, so with the default corners scale is the half size along the
    // rectangle's own axes: {3, 2} outlines 6 by 4.
    engine::Vec2 p = pos + MExt::Rotate({corners[i].x * scale.x, corners[i].y * scale.y}, r);
    points[i] = {p.x, p.y, -1};
  }
  if (!lineRend) return;
  lineRend->startWidth = lineRend->endWidth = handleScale * 0.25f;
  lineRend->positions.assign(points.begin(), points.end());
}
