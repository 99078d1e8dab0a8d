#pragma once
// Wire shapes drawn over the picture for development: lines, boxes and
// circles (a sphere seen down the depth axis). Shapes live for `duration`
// seconds of real time, or one drawn frame when 0. Nothing is kept or drawn
// while the overlay is off, which is the default; development builds toggle
// it with F3.
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class DebugDraw {
 public:
  static bool enabled() { return enabled_; }
  static void SetEnabled(bool on);
  // Whether the toggle key works (development builds or --dev).
  static bool available() { return available_; }
  static void SetAvailable(bool on) { available_ = on; }

  static void Line(const Vec3& a, const Vec3& b, const Color& color, float duration = 0);
  static void WireBox(const Vec3& center, const Vec3& size, const Color& color, float duration = 0);
  static void WireSphere(const Vec3& center, float radius, const Color& color, float duration = 0);
  static size_t shapeCount() { return lines_.size(); }
  static void Clear() { lines_.clear(); }

  // Adds the overlay to a frame (drawn above everything) and ages the shapes.
  static void Emit(DrawList& list, const RenderView& view, double now);

 private:
  struct Seg {
    Vec3 a, b;
    Color color;
    double until;
    bool once;
  };
  static inline std::vector<Seg> lines_;
  static inline bool enabled_ = false;
#ifdef TUMBLER_DEVELOPMENT
  static inline bool available_ = true;
#else
  static inline bool available_ = false;
#endif
};

}  // namespace engine
