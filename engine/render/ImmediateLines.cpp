/*
 * Keeps a shared list of coloured line segments and turns them into thin quads on the screen. Line
 * stamps each segment with its expiry time and frame, Circle feeds Line, and Emit draws what is
 * left once Prune has dropped the expired ones. Emit does not consume the list, so several views
 * in one frame can draw the same lines.
 */
#include "engine/render/ImmediateLines.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/Texture.h"

namespace engine {

void ImmediateLines::Prune() {
  int64_t frame = Time::frameCount();
  // One pass per frame is enough; later Line and Emit calls in the same frame skip the scan.
  if (prunedAt_ == frame) return;
  prunedAt_ = frame;
  double now = Time::unscaledTimeAsDouble();
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [&](const Seg& s) { return s.once ? s.frame < frame : s.until <= now; }),
               lines_.end());
}

void ImmediateLines::Line(const Vec3& a, const Vec3& b, const Color& color, float duration, int layer, float width) {
  Prune();
  lines_.push_back({a, b, color, Time::unscaledTimeAsDouble() + std::max(0.0f, duration), Time::frameCount(),
                    duration <= 0, layer, width});
}

void ImmediateLines::Circle(const Vec3& c, float r, const Color& color, float duration, int layer) {
  const int n = 32;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    Line({c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z},
         color, duration, layer);
  }
}

void ImmediateLines::Emit(DrawList& list, const RenderView& view) {
  Prune();
  if (lines_.empty()) return;
  int current = 0;
  bool open = false;
  for (auto& s : lines_) {
    // Neighbouring lines of one layer share a draw item: layers 5, 5, 7, 5 make three items.
    if (!open || s.layer != current) {
      if (open) list.EndIfEmpty();
      DrawItem proto;
      proto.layer = s.layer;
      proto.texture = Texture::White();
      list.Begin(proto);
      current = s.layer;
      open = true;
    }
    Vec3 a = view.worldToScreen.MultiplyPoint(s.a), b = view.worldToScreen.MultiplyPoint(s.b);
    Vec2 d = (b.xy() - a.xy()).normalized();
    // A segment seen end on projects to a point and has no direction to widen.
    if (d == Vec2{}) continue;
    float h = s.width * 0.5f;
    Vec2 n{-d.y * h, d.x * h};
    list.AddQuad(MakeVertex({a.x + n.x, a.y + n.y, 0}, 0, 0, s.color), MakeVertex({b.x + n.x, b.y + n.y, 0}, 0, 0, s.color),
                 MakeVertex({b.x - n.x, b.y - n.y, 0}, 0, 0, s.color), MakeVertex({a.x - n.x, a.y - n.y, 0}, 0, 0, s.color));
  }
  if (open) list.EndIfEmpty();
}

}  // namespace engine
