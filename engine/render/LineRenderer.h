#pragma once
// A strip through points with a width and a colour gradient along its
// length. Points are world positions, or the object's own when
// useWorldSpace is false.
#include <vector>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f, endWidth = 0.1f;
  float widthMultiplier = 1;
  Gradient colorGradient;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void set_positionCount(int n) { positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
  }
  Vec3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
  }
  void SetPositions(const std::vector<Vec3>& p) { positions = p; }
  Color startColor() const { return colorGradient.Evaluate(0); }
  Color endColor() const { return colorGradient.Evaluate(1); }
  void set_startColor(const Color& c) { colorGradient = Gradient::Between(c, endColor()); }
  void set_endColor(const Color& c) { colorGradient = Gradient::Between(startColor(), c); }

  Bounds bounds() const override;
  void Emit(DrawList& list, const RenderView& view) override;

  static void Describe(Fields<LineRenderer> f);
};

}  // namespace engine
