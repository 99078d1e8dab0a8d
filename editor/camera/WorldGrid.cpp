/*
 * Each LateUpdate fits the quad to the target camera's view, hands the inverse spacing to its
 * material and draws the grid lines. Both sizes follow from the orthographic half-height and the
 * screen's aspect ratio. Without a target camera the quad falls back to a half-height of 5 and no
 * lines are drawn.
 */
#include "editor/camera/WorldGrid.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/ImmediateLines.h"

TUMBLER_COMPONENT(WorldGrid);

namespace {
constexpr const char* kGridScaleProperty = "inverted_grid_scale";
// At spacing 1, a view 1000 wide doubles the step to 2, then 4, giving about 250 lines.
constexpr int kMaxLinesPerAxis = 400;
}  // namespace

void WorldGrid::Describe(engine::Fields<WorldGrid> f) {
  f("meshRend", &WorldGrid::meshRend)("targetCamera", &WorldGrid::targetCamera)("gridScale", &WorldGrid::gridScale)(
      "lineColor", &WorldGrid::lineColor);
}

int WorldGrid::PropertyToID(const char* name) { return static_cast<int>(std::hash<std::string>{}(name) & 0x7fffffff); }

void WorldGrid::OnEnable() {
  gridScalePropertyID = PropertyToID(kGridScaleProperty);
  if (meshRend) meshRend->sortingOrder = -10000;
}

void WorldGrid::SetGridSize(float s) {
  // Written as a negated test so that NaN is refused too.
  if (!(s > 0) || !std::isfinite(s)) return;
  if (meshRend) meshRend->material()->SetFloat(kGridScaleProperty, 1.0f / s);
}

void WorldGrid::LateUpdate() {
  engine::Vec2 screen = engine::Input::screenSize();
  float o = targetCamera ? targetCamera->orthographicSize : 5.0f;
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  transform()->set_localScale({aspect * 2 * o + 0.5f, 2 * o + 0.5f, 0.5f});
  SetGridSize(gridScale);
  DrawLines();
}

void WorldGrid::DrawLines() const {
  // A zero or negative step would keep the loops below from ending.
  if (!targetCamera || !(gridScale > 0)) return;
  engine::Vec2 screen = engine::Input::screenSize();
  float o = targetCamera->orthographicSize;
  float halfW = (screen.y > 0 ? screen.x / screen.y : 1.0f) * o + 0.25f, halfH = o + 0.25f;
  engine::Vec3 c = targetCamera->transform()->position();
  // Too fine to see: draw every n-th line so the count stays small.
  float step = gridScale;
  while ((2 * halfW) / step > kMaxLinesPerAxis || (2 * halfH) / step > kMaxLinesPerAxis) step *= 2;
  // Rounding down to a multiple of step pins the lines to the world while the camera moves: a left
  // edge at 3 with step 2 starts at 2.
  float x0 = std::floor((c.x - halfW) / step) * step, y0 = std::floor((c.y - halfH) / step) * step;
  for (float x = x0; x <= c.x + halfW; x += step)
    engine::ImmediateLines::Line({x, c.y - halfH, 0}, {x, c.y + halfH, 0}, lineColor, 0, engine::ImmediateLines::kBack, 1);
  for (float y = y0; y <= c.y + halfH; y += step)
    engine::ImmediateLines::Line({c.x - halfW, y, 0}, {c.x + halfW, y, 0}, lineColor, 0, engine::ImmediateLines::kBack, 1);
}
