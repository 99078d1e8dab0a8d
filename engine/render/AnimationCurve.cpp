/*
 * Samples keyframe curves and colour gradients, and converts both to and from JSON. Curve lookup
 * is a binary search and gradient lookup a forward scan, so both count on keys in ascending time.
 * The factories differ just in the slopes they store, which Evaluate turns into straight, eased or
 * flat segments. Each Write emits a form its Read accepts, with slopes and times spelled out so
 * that nothing has to be derived again on load.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>

namespace engine {

// Binary search for the segment around t, then a cubic Hermite blend of its two keys. An empty
// curve gives 0.
float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  // Written as a negated comparison so that a NaN time also lands here and returns the first
  // value.
  if (keys.size() == 1 || !(t > keys.front().time)) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The two range checks above rule out both ends of the list,
  // so `it - 1` is valid. Of several keys sharing a time, the last one starts the segment.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Slopes are per unit of time, hence the factor dt on both tangent terms. Halfway (s = 0.5) the
  // weights are 0.5, 0.125, 0.5 and -0.125, so flat keys (0, 0) and (2, 10) give 5 at t = 1.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void AnimationCurve::AddKey(float time, float value) {
  Keyframe k{time, value, 0, 0};
  // Inserting after keys of equal time keeps the order Evaluate searches by. The new key is flat,
  // and its neighbours keep their slopes.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float v, const Keyframe& x) { return v < x.time; });
  keys.insert(it, k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to the chord's slope the cubic collapses to a straight line. Equal
  // times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Zero slopes at both ends leave 3s^2 - 2s^3: a quarter of the way in time covers 0.15625 of the
  // change in value.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

void FieldIO<AnimationCurve>::Read(AnimationCurve& c, const Json& j, LoadContext& ctx) {
  // Cleared before the check, so a malformed value leaves an empty curve, which evaluates to 0.
  c.keys.clear();
  const Json& arr = j.is_object() && j.contains("keys") ? j["keys"] : j;
  if (!arr.is_array()) {
    ctx.Warn("a curve needs a list of keys");
    return;
  }
  // Runs parallel to c.keys rather than to the JSON list, since entries that are too short are
  // skipped.
  std::vector<bool> slopesGiven;
  for (auto& k : arr) {
    if (!k.is_array() || k.size() < 2) continue;
    Keyframe kf{k[0].get<float>(), k[1].get<float>(), 0, 0};
    bool given = k.size() >= 4;
    if (given) {
      kf.inTangent = k[2].get<float>();
      kf.outTangent = k[3].get<float>();
    }
    c.keys.push_back(kf);
    slopesGiven.push_back(given);
  }
  // Keys without slopes get straight segments to their neighbours.
  for (size_t i = 0; i < c.keys.size(); ++i) {
    if (slopesGiven[i]) continue;
    // For (0, 0), (2, 10), (3, 4) the middle key gets 5 in and -6 out. The outer sides of the
    // first and last key stay 0, which does not show because the curve is flat there.
    auto slope = [&](size_t a, size_t b) {
      float dt = c.keys[b].time - c.keys[a].time;
      return dt != 0 ? (c.keys[b].value - c.keys[a].value) / dt : 0.0f;
    };
    if (i > 0) c.keys[i].inTangent = slope(i - 1, i);
    if (i + 1 < c.keys.size()) c.keys[i].outTangent = slope(i, i + 1);
  }
}

void FieldIO<AnimationCurve>::Write(const AnimationCurve& c, Json& j, const SaveContext&) {
  j = Json::array();
  for (auto& k : c.keys) j.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
}

// Colour and alpha are sampled from separate key lists whose times need not match. A missing list
// gives white or full opacity.
Color Gradient::Evaluate(float t) const {
  Color out = Color::white();
  if (!colorKeys.empty()) {
    if (t <= colorKeys.front().time) {
      out = colorKeys.front().color;
    } else if (t >= colorKeys.back().time) {
      out = colorKeys.back().color;
    } else {
      // The first key at or after t ends the segment; earlier ones were already passed, so a.time
      // < t <= b.time.
      for (size_t i = 1; i < colorKeys.size(); ++i)
        if (t <= colorKeys[i].time) {
          const auto& a = colorKeys[i - 1];
          const auto& b = colorKeys[i];
          float span = b.time - a.time;
          out = Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
          break;
        }
    }
  }
  float alpha = 1;
  if (!alphaKeys.empty()) {
    if (t <= alphaKeys.front().time) {
      alpha = alphaKeys.front().alpha;
    } else if (t >= alphaKeys.back().time) {
      alpha = alphaKeys.back().alpha;
    } else {
      for (size_t i = 1; i < alphaKeys.size(); ++i)
        if (t <= alphaKeys[i].time) {
          const auto& a = alphaKeys[i - 1];
          const auto& b = alphaKeys[i];
          float span = b.time - a.time;
          alpha = Mathf::Lerp(a.alpha, b.alpha, span > 0 ? (t - a.time) / span : 1);
          break;
        }
    }
  }
  // Replaces whatever alpha the colour keys carried.
  out.a = alpha;
  return out;
}

Gradient Gradient::Between(const Color& a, const Color& b) {
  Gradient g;
  g.colorKeys = {{a, 0}, {b, 1}};
  g.alphaKeys = {{a.a, 0}, {b.a, 1}};
  return g;
}

void FieldIO<Gradient>::Read(Gradient& g, const Json& j, LoadContext& ctx) {
  g = Gradient{};
  if (j.is_array()) {
    g.colorKeys.clear();
    g.alphaKeys.clear();
    size_t n = j.size();
    for (size_t i = 0; i < n; ++i) {
      Color c;
      FieldIO<Color>::Read(c, j[i], ctx);
      // Three colours land at 0, 0.5 and 1. A single one goes to 0, avoiding 0/0.
      float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
      g.colorKeys.push_back({c, t});
      g.alphaKeys.push_back({c.a, t});
    }
    // An empty list gets the default white keys back after the clearing above.
    if (n == 0) g = Gradient{};
    return;
  }
  if (!j.is_object()) return;
  if (j.contains("colorKeys")) {
    g.colorKeys.clear();
    for (auto& k : j["colorKeys"]) {
      Gradient::ColorKey key;
      FieldIO<Color>::Read(key.color, k.at(0), ctx);
      key.time = k.at(1).get<float>();
      g.colorKeys.push_back(key);
    }
  }
  if (j.contains("alphaKeys")) {
    g.alphaKeys.clear();
    for (auto& k : j["alphaKeys"]) g.alphaKeys.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
  }
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Stable, so two keys at one time keep their listed order and form a hard step from the first to
  // the second.
  std::stable_sort(g.colorKeys.begin(), g.colorKeys.end(), byTime);
  std::stable_sort(g.alphaKeys.begin(), g.alphaKeys.end(), byTime);
}

void FieldIO<Gradient>::Write(const Gradient& g, Json& j, const SaveContext& ctx) {
  j = Json::object();
  Json ck = Json::array(), ak = Json::array();
  for (auto& k : g.colorKeys) {
    Json c;
    FieldIO<Color>::Write(k.color, c, ctx);
    ck.push_back(Json::array({c, k.time}));
  }
  for (auto& k : g.alphaKeys) ak.push_back(Json::array({k.alpha, k.time}));
  j["colorKeys"] = ck;
  j["alphaKeys"] = ak;
}

}  // namespace engine
