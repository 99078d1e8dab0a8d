/*
 * Keeps two lists of named debug shapes that outlive the frame they were set in. Setting a shape
 * under a known name overwrites its entry in place, while a new name appends one, so repeated
 * calls should reuse names: the lists grow with each new one and lookup is linear. The late update
 * then strokes both lists through the overlay.
 */
#include "core/util/GizmosHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/render/DebugDraw.h"

TUMBLER_COMPONENT(GizmosHelper);

void GizmosHelper::DrawLine(engine::Vec3 a, engine::Vec3 b, engine::Color c, const std::string& _name) {
  GizmosLine line{_name, a, b, c};
  int i = LinesIndex(_name);
  if (i >= 0) lines[static_cast<size_t>(i)] = line; else lines.push_back(line);
}

void GizmosHelper::DrawSphere(engine::Vec3 position, float radius, engine::Color _color, const std::string& _name,
                              bool _isWired) {
  GizmosSphere s{_name, position, radius, _color, _isWired};
  int i = SphereIndex(_name);
  if (i >= 0) spheres[static_cast<size_t>(i)] = s; else spheres.push_back(s);
}

int GizmosHelper::LinesIndex(const std::string& _name) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].name == _name) return static_cast<int>(i);
  return -1;
}

int GizmosHelper::SphereIndex(const std::string& _name) const {
  for (size_t i = 0; i < spheres.size(); ++i)
    if (spheres[i].name == _name) return static_cast<int>(i);
  return -1;
}

void GizmosHelper::OnDrawGizmos() const {
  using engine::DebugDraw;
  if (!DebugDraw::enabled()) return;
  for (const auto& l : lines) DebugDraw::Line(l.a, l.b, l.color);
  for (const auto& s : spheres) {
    DebugDraw::WireSphere(s.center, s.radius, s.color);
    if (s.isWired) continue;
    // The overlay only strokes, so a solid sphere is filled with chords.
    const int n = 9;
    // The poles i = 0 and i = n are skipped because their chords have no length; with radius 9, y
    // runs from -7 to 7 in steps of 2.
    for (int i = 1; i < n; ++i) {
      float y = s.radius * (2.0f * i / n - 1);
      // Half the chord's length by Pythagoras; the clamp keeps rounding from handing sqrt a
      // negative number.
      float half = std::sqrt(std::max(0.0f, s.radius * s.radius - y * y));
      DebugDraw::Line({s.center.x - half, s.center.y + y, s.center.z}, {s.center.x + half, s.center.y + y, s.center.z},
                      s.color);
    }
  }
}
