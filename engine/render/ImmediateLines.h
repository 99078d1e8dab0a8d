#pragma once
// Lines the game draws for a frame or a few seconds (outlines, grids), drawn
// in every build, unlike the development overlay. A line of duration 0 lives
// for the frame it was added in. `layer` sorts them against the renderers'
// sorting layers (high: over everything, low: behind everything).
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class ImmediateLines {
 public:
  static constexpr int kFront = 1 << 19;
  static constexpr int kBack = -(1 << 19);

  static void Line(const Vec3& a, const Vec3& b, const Color& color, float duration = 0, int layer = kFront,
                   float widthPixels = 1.5f);
  static void Circle(const Vec3& center, float radius, const Color& color, float duration = 0, int layer = kFront);
  static size_t lineCount() { return lines_.size(); }
  static void Clear() { lines_.clear(); }

  static void Emit(DrawList& list, const RenderView& view);

 private:
  struct Seg {
    Vec3 a, b;
    Color color;
    double until;
    int64_t frame;
    bool once;
    int layer;
    float width;
  };
  static void Prune();
  static inline std::vector<Seg> lines_;
  static inline int64_t prunedAt_ = -1;
};

}  // namespace engine
