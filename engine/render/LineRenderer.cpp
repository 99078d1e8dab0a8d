/*
 * Builds a ribbon of quads along a list of points. Emit projects the points to the screen,
 * measures the distance along them there, and uses it as a 0 to 1 position for width, colour and
 * texture u. bounds gives the box around the same points in world space.
 */
#include "engine/render/LineRenderer.h"

#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

Bounds LineRenderer::bounds() const {
  if (positions.empty()) return Bounds{transform()->position(), {}};
  const Mat4& m = transform()->localToWorldMatrix();
  auto world = [&](const Vec3& p) { return useWorldSpace ? p : m.MultiplyPoint(p); };
  Bounds b{world(positions[0]), {}};
  for (auto& p : positions) Encapsulate(b, world(p));
  return b;
}

void LineRenderer::Emit(DrawList& list, const RenderView& view) {
  size_t n = positions.size();
  if (n < 2 || !isVisible) return;
  Mat4 m = useWorldSpace ? view.worldToScreen : view.worldToScreen * transform()->localToWorldMatrix();
  // Scratch kept between frames: lines are drawn every frame.
  thread_local std::vector<Vec3> pts;
  thread_local std::vector<float> along;
  pts.resize(n + (loop ? 1 : 0));
  for (size_t i = 0; i < n; ++i) pts[i] = m.MultiplyPoint(positions[i]);
  // Repeating the first point makes the closing segment an ordinary one for the loops below.
  if (loop) pts[n] = pts[0];
  // Distance along the strip, for colour and width.
  along.assign(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i)
    along[i] = along[i - 1] + Vec2::Distance(pts[i].xy(), pts[i - 1].xy());
  // A strip whose points all land on one screen position has zero length; 1 avoids dividing by it.
  float total = along.back() > 0 ? along.back() : 1;
  float depth = 0;
  for (auto& p : pts) depth += p.z;
  // The whole strip sorts as one item at the average depth of its points, with the first point of
  // a loop counted twice.
  list.Begin(Proto(MaterialTexture(), depth / static_cast<float>(pts.size())));
  Color tint = TintColor();
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec2 a = pts[i].xy(), b = pts[i + 1].xy();
    Vec2 d = (b - a).normalized();
    if (d == Vec2{}) continue;
    Vec2 nrm{-d.y, d.x};
    // Segments of 30 and 10 pixels give 0 to 0.75, then 0.75 to 1.
    float ta = along[i] / total, tb = along[i + 1] / total;
    float wa = Mathf::LerpUnclamped(startWidth, endWidth, ta) * widthMultiplier * view.pixelsPerUnit * 0.5f;
    float wb = Mathf::LerpUnclamped(startWidth, endWidth, tb) * widthMultiplier * view.pixelsPerUnit * 0.5f;
    // Half a pixel at least, so thin lines don't vanish.
    wa = std::max(wa, 0.5f);
    wb = std::max(wb, 0.5f);
    Color ca = colorGradient.Evaluate(ta) * tint, cb = colorGradient.Evaluate(tb) * tint;
    Vec2 p0 = a + nrm * wa, p1 = b + nrm * wb, p2 = b - nrm * wb, p3 = a - nrm * wa;
    // u runs along the strip and v across it, 0 on the +nrm side and 1 on the other.
    list.AddQuad(MakeVertex({p0.x, p0.y, 0}, ta, 0, ca), MakeVertex({p1.x, p1.y, 0}, tb, 0, cb),
                 MakeVertex({p2.x, p2.y, 0}, tb, 1, cb), MakeVertex({p3.x, p3.y, 0}, ta, 1, ca));
  }
  list.EndIfEmpty();
}

void LineRenderer::Describe(Fields<LineRenderer> f) {
  Renderer::Describe(f);
  f("positions", &LineRenderer::positions)("useWorldSpace", &LineRenderer::useWorldSpace)(
      "loop", &LineRenderer::loop)("startWidth", &LineRenderer::startWidth)("endWidth", &LineRenderer::endWidth)(
      "widthMultiplier", &LineRenderer::widthMultiplier)("colorGradient", &LineRenderer::colorGradient);
}

TUMBLER_COMPONENT(LineRenderer);

}  // namespace engine
