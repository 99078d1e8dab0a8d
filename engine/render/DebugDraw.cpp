/*
 * Collects world-space debug segments and turns them into thin screen-space quads. Boxes and
 * spheres are broken into Line calls, and Emit draws what is stored before dropping the segments
 * that are done. While disabled, nothing is stored or drawn.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/render/Texture.h"

namespace engine {

void DebugDraw::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) lines_.clear();
}

void DebugDraw::Line(const Vec3& a, const Vec3& b, const Color& color, float duration) {
  if (!enabled_) return;
  // The expiry is on the unscaled clock, so the `now` given to Emit must come from the same one. A
  // duration of zero or less marks the segment for a single Emit.
  lines_.push_back({a, b, color, Time::unscaledTimeAsDouble() + std::max(0.0f, duration), duration <= 0});
}

void DebugDraw::WireBox(const Vec3& c, const Vec3& size, const Color& color, float duration) {
  if (!enabled_) return;
  Vec3 h = size * 0.5f;
  // A flat outline at the centre's depth; size.z is not used.
  Vec3 p[4] = {{c.x - h.x, c.y - h.y, c.z}, {c.x + h.x, c.y - h.y, c.z}, {c.x + h.x, c.y + h.y, c.z},
               {c.x - h.x, c.y + h.y, c.z}};
  for (int i = 0; i < 4; ++i) Line(p[i], p[(i + 1) % 4], color, duration);
}

void DebugDraw::WireSphere(const Vec3& c, float r, const Color& color, float duration) {
  if (!enabled_) return;
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    Line({c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z},
         color, duration);
  }
}

void DebugDraw::Emit(DrawList& list, const RenderView& view, double now) {
  if (!enabled_ || lines_.empty()) return;
  DrawItem proto;
  proto.layer = 1 << 20;  // above every sorting layer
  proto.texture = Texture::White();
  list.Begin(proto);
  for (auto& s : lines_) {
    Vec3 a = view.worldToScreen.MultiplyPoint(s.a), b = view.worldToScreen.MultiplyPoint(s.b);
    Vec2 d = (b.xy() - a.xy()).normalized();
    // A segment seen end-on projects to a point and has no direction to widen.
    if (d == Vec2{}) continue;
    Vec2 n{-d.y * 0.75f, d.x * 0.75f};
    list.AddQuad(MakeVertex({a.x + n.x, a.y + n.y, 0}, 0, 0, s.color), MakeVertex({b.x + n.x, b.y + n.y, 0}, 0, 0, s.color),
                 MakeVertex({b.x - n.x, b.y - n.y, 0}, 0, 0, s.color), MakeVertex({a.x - n.x, a.y - n.y, 0}, 0, 0, s.color));
  }
  list.EndIfEmpty();
  // Pruning after drawing lets even a segment whose time has just run out appear once.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [now](const Seg& s) { return s.once || s.until <= now; }),
               lines_.end());
}

}  // namespace engine
