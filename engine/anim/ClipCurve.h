#pragma once
// A clip channel: a float over time made of keyframes. Each key says how the segment
// that starts at it is shaped, so a person writing clips by hand can mix
// held poses, linear moves, eased moves and smooth flowing motion.
#include <string>
#include <vector>

namespace engine {

enum class CurveInterpolation {
  Linear,
  Step,       // hold the key's value until the next key
  Smooth,     // passes through every key with continuous speed (Catmull-Rom)
  EaseIn,
  EaseOut,
  EaseInOut,
  ExpoInOut,  // exponential ease in and out
};

// "linear", "step", "smooth", "ease_in", "ease_out", "ease_in_out", "expo_in_out".
bool ParseCurveInterpolation(const std::string& text, CurveInterpolation& out);
// Shapes a 0..1 segment fraction (Smooth is treated as EaseInOut here).
float ApplyEasing(CurveInterpolation kind, float t);

struct ClipKey {
  float time = 0;
  float value = 0;
  CurveInterpolation interpolation = CurveInterpolation::Smooth;
};

class ClipCurve {
 public:
  ClipCurve() = default;
  explicit ClipCurve(std::vector<ClipKey> keys);

  // Keys are kept sorted by time.
  void AddKey(const ClipKey& key);
  const std::vector<ClipKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

  // Before the first key and after the last the end values hold. A looping
  // curve of period `loopLength` uses the keys across the seam for its
  // smooth tangents, so a cycle whose first and last keys match has no kink.
  float Evaluate(float time) const;
  void set_loopLength(float length) { loopLength_ = length; }

 private:
  float Tangent(size_t i) const;
  std::vector<ClipKey> keys_;
  float loopLength_ = 0;
};

}  // namespace engine
