/*
 * Evaluates a keyframed float by finding the two keys around a time and blending them as the
 * earlier key asks. The constructor and AddKey keep keys_ in time order, which Evaluate's binary
 * search and Tangent's neighbour lookups depend on. Step segments hold their first value, Smooth
 * ones become cubic pieces whose end slopes come from Tangent, and the other kinds pass their
 * fraction through ApplyEasing.
 */
#include "engine/anim/ClipCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The match is exact, including case; on an unknown name `out` keeps its old value.
bool ParseCurveInterpolation(const std::string& text, CurveInterpolation& out) {
  static const std::pair<const char*, CurveInterpolation> kNames[] = {
      {"linear", CurveInterpolation::Linear},       {"step", CurveInterpolation::Step},
      {"smooth", CurveInterpolation::Smooth},       {"ease_in", CurveInterpolation::EaseIn},
      {"ease_out", CurveInterpolation::EaseOut},    {"ease_in_out", CurveInterpolation::EaseInOut},
      {"expo_in_out", CurveInterpolation::ExpoInOut},
  };
  for (auto& [name, kind] : kNames)
    if (text == name) {
      out = kind;
      return true;
    }
  return false;
}

float ApplyEasing(CurveInterpolation kind, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (kind) {
    case CurveInterpolation::Linear: return t;
    case CurveInterpolation::Step: return 0;
    case CurveInterpolation::EaseIn: return t * t;
    case CurveInterpolation::EaseOut: return 1 - (1 - t) * (1 - t);
    case CurveInterpolation::Smooth:
    case CurveInterpolation::EaseInOut: return t * t * (3 - 2 * t);
    case CurveInterpolation::ExpoInOut:
      // The formula below only comes near the ends (at t = 0 it gives 2^-10 / 2, about 0.0005), so
      // both ends are pinned to land exactly on the keys.
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
  }
  return t;
}

ClipCurve::ClipCurve(std::vector<ClipKey> keys) : keys_(std::move(keys)) {
  // A stable sort keeps keys that share a time in the order given. AddKey inserts after equal
  // times, so both ways of building a curve agree.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
}

void ClipCurve::AddKey(const ClipKey& key) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const ClipKey& k) { return t < k.time; });
  keys_.insert(it, key);
}

float ClipCurve::Tangent(size_t i) const {
  const size_t n = keys_.size();
  // With a key at each end of the period, the first and last keys are the same moment of the
  // cycle, so the neighbour across the seam is the second or the second to last key. For a period
  // of 2 and keys at 0, 0.5, 1.5 and 2, key 0 gets the key at 1.5 moved to -0.5 as its previous
  // one.
  const bool wraps = loopLength_ > 0 && n >= 3 && keys_.front().time <= 1e-5f &&
                     std::fabs(keys_.back().time - loopLength_) <= 1e-4f;
  const ClipKey* prev = nullptr;
  const ClipKey* next = nullptr;
  float prevTime = 0, nextTime = 0;
  if (i > 0) {
    prev = &keys_[i - 1];
    prevTime = prev->time;
  } else if (wraps) {
    prev = &keys_[n - 2];
    prevTime = prev->time - loopLength_;
  }
  if (i + 1 < n) {
    next = &keys_[i + 1];
    nextTime = next->time;
  } else if (wraps) {
    next = &keys_[1];
    nextTime = next->time + loopLength_;
  }
  const ClipKey& k = keys_[i];
  // The slope spans both neighbours where they exist and falls back to one side at an open end.
  // Each time check also prevents a division by zero when keys share a time.
  if (prev && next && nextTime > prevTime) return (next->value - prev->value) / (nextTime - prevTime);
  if (next && nextTime > k.time) return (next->value - k.value) / (nextTime - k.time);
  if (prev && k.time > prevTime) return (k.value - prev->value) / (k.time - prevTime);
  return 0;
}

float ClipCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const ClipKey& k) { return t < k.time; });
  // For a time strictly between the first and last keys, upper_bound lands after the first key and
  // before the end, so both indices are valid.
  size_t i1 = static_cast<size_t>(it - keys_.begin());
  size_t i0 = i1 - 1;
  const ClipKey& a = keys_[i0];
  const ClipKey& b = keys_[i1];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float u = (time - a.time) / span;
  if (a.interpolation == CurveInterpolation::Step) return a.value;
  if (a.interpolation != CurveInterpolation::Smooth) return a.value + (b.value - a.value) * ApplyEasing(a.interpolation, u);
  // Cubic Hermite with Catmull-Rom tangents.
  float m0 = Tangent(i0) * span, m1 = Tangent(i1) * span;
  // Tangent gives value per unit of time while u runs from 0 to 1, hence the scaling by span
  // above. At u = 0 only a.value is left and at u = 1 only b.value, so the curve meets both keys.
  float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

}  // namespace engine
