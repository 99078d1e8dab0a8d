#pragma once
// A curve through keys (time, value) with in/out slopes, evaluated as cubic
// Hermite segments and held flat outside the first and last key. Read from
// JSON as a list of [time, value] (straight segments) or
// [time, value, inSlope, outSlope].
#include <vector>

#include "engine/Reflect.h"

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}
  std::vector<Keyframe> keys;

  float Evaluate(float t) const;
  int length() const { return static_cast<int>(keys.size()); }
  void AddKey(float time, float value);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
};

template <>
struct FieldIO<AnimationCurve> {
  static void Read(AnimationCurve& c, const Json& j, LoadContext& ctx);
  static void Write(const AnimationCurve& c, Json& j, const SaveContext&);
  static void Copy(AnimationCurve& d, const AnimationCurve& s, CloneContext&) { d = s; }
};

// Colour over 0..1 from colour keys and alpha keys, blended linearly.
class Gradient {
 public:
  struct ColorKey {
    Color color;
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1, time = 0;
  };
  std::vector<ColorKey> colorKeys{{Color::white(), 0}, {Color::white(), 1}};
  std::vector<AlphaKey> alphaKeys{{1, 0}, {1, 1}};

  Color Evaluate(float t) const;
  void SetKeys(std::vector<ColorKey> c, std::vector<AlphaKey> a) {
    colorKeys = std::move(c);
    alphaKeys = std::move(a);
  }
  // Two-key gradient from a to b (alpha included).
  static Gradient Between(const Color& a, const Color& b);
};

template <>
struct FieldIO<Gradient> {
  // {"colorKeys": [[colour, time], ...], "alphaKeys": [[alpha, time], ...]}
  // or a plain list of colours spread evenly.
  static void Read(Gradient& g, const Json& j, LoadContext& ctx);
  static void Write(const Gradient& g, Json& j, const SaveContext&);
  static void Copy(Gradient& d, const Gradient& s, CloneContext&) { d = s; }
};

}  // namespace engine
