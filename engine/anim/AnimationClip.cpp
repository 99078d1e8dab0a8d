/*
 * Turns JSON into animation clips and keeps them by path. Load looks in the cache, fetches the
 * document through Resources and hands it to Parse, which reads the clip settings first because
 * the tracks and events are checked against the length and use the default curve. ReadKeys splits
 * each track's keys into one list per value. Failures come back as error text, which Load logs,
 * and the cache is emptied whenever a World is torn down.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

namespace {

// A key is [time, value..., optional curve name], and out must point to as many vectors as there
// are values. With two values, index 0 is the time, 1 and 2 go to out[0] and out[1], and index 3
// may name the curve. On failure, keys already read stay in out.
bool ReadKeys(const Json& keys, int values, CurveInterpolation fallback, std::vector<ClipKey>* out,
              float length, std::string& error) {
  if (!keys.is_array() || keys.empty()) {
    error = "keys must be a non-empty array";
    return false;
  }
  for (auto& k : keys) {
    if (!k.is_array() || k.size() < static_cast<size_t>(1 + values)) {
      error = "a key needs a time and " + std::to_string(values) + " value(s)";
      return false;
    }
    for (int i = 0; i <= values; ++i)
      if (!k[i].is_number()) {
        error = "key entries must be numbers";
        return false;
      }
    float time = k[0].get<float>();
    // The small tolerance accepts a last key that rounding put just past the end; such a time is
    // stored unchanged.
    if (!std::isfinite(time) || time < 0 || time > length + 1e-4f) {
      error = "key time " + std::to_string(time) + " is outside the clip";
      return false;
    }
    // A curve named in a key applies to that key alone; the next key starts from the fallback
    // again.
    CurveInterpolation interp = fallback;
    if (k.size() > static_cast<size_t>(1 + values)) {
      if (!k[1 + values].is_string() || !ParseCurveInterpolation(k[1 + values].get<std::string>(), interp)) {
        error = "unknown curve '" + k[1 + values].dump() + "'";
        return false;
      }
    }
    for (int i = 0; i < values; ++i) {
      float v = k[1 + i].get<float>();
      if (!std::isfinite(v)) {
        error = "key values must be finite";
        return false;
      }
      out[i].push_back({time, v, interp});
    }
  }
  return true;
}

// A null entry records a path whose clip was missing or malformed.
struct ClipCache {
  std::map<std::string, std::unique_ptr<AnimationClip>> clips;
  bool hooked = false;
};
ClipCache& Cache() {
  static ClipCache c;
  // Reset hooks stay registered across worlds, so one registration is enough; a second would only
  // repeat the clearing.
  if (!c.hooked) {
    c.hooked = true;
    World::OnReset([] { Cache().clips.clear(); });
  }
  return c;
}

}  // namespace

// On failure out is left partly filled and should be discarded. A 'name' or 'loop' of the wrong
// type is ignored, while a bad length, root motion, curve, track or event rejects the clip.
bool AnimationClip::Parse(const Json& doc, AnimationClip& out, std::string& error) {
  if (!doc.is_object()) {
    error = "a clip is a JSON object";
    return false;
  }
  out = AnimationClip{};
  if (auto it = doc.find("name"); it != doc.end() && it->is_string()) out.name = it->get<std::string>();
  auto len = doc.find("length");
  // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
  if (len == doc.end() || !len->is_number() || !(len->get<float>() > 0) || !std::isfinite(len->get<float>())) {
    error = "'length' must be a positive number of seconds";
    return false;
  }
  out.length = len->get<float>();
  if (auto it = doc.find("loop"); it != doc.end() && it->is_boolean()) out.loop = it->get<bool>();
  if (auto it = doc.find("rootMotion"); it != doc.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      error = "'rootMotion' must be [x, y] metres per second";
      return false;
    }
    out.rootMotionX = (*it)[0].get<float>();
    out.rootMotionY = (*it)[1].get<float>();
    if (!std::isfinite(out.rootMotionX) || !std::isfinite(out.rootMotionY)) {
      error = "'rootMotion' must be finite";
      return false;
    }
  }
  // Used by keys that name no curve of their own, so it has to be settled before the tracks are
  // read.
  CurveInterpolation fallback = CurveInterpolation::Smooth;
  if (auto it = doc.find("curve"); it != doc.end()) {
    if (!it->is_string() || !ParseCurveInterpolation(it->get<std::string>(), fallback)) {
      error = "unknown curve " + it->dump();
      return false;
    }
  }
  if (auto tracks = doc.find("tracks"); tracks != doc.end()) {
    if (!tracks->is_object()) {
      error = "'tracks' maps object names to their keys";
      return false;
    }
    for (auto& [target, body] : tracks->items()) {
      ClipTrack track;
      track.target = target;
      if (!body.is_object()) {
        error = "track '" + target + "' must be an object";
        return false;
      }
      if (auto r = body.find("rotation"); r != body.end()) {
        std::vector<ClipKey> keys[1];
        if (!ReadKeys(*r, 1, fallback, keys, out.length, error)) {
          // Puts the track in front of the inner message, for example "track 'arm' rotation: keys
          // must be a non-empty array".
          error = "track '" + target + "' rotation: " + error;
          return false;
        }
        track.rotation = ClipCurve(std::move(keys[0]));
        track.hasRotation = true;
      }
      if (auto p = body.find("position"); p != body.end()) {
        std::vector<ClipKey> keys[2];
        if (!ReadKeys(*p, 2, fallback, keys, out.length, error)) {
          error = "track '" + target + "' position: " + error;
          return false;
        }
        track.positionX = ClipCurve(std::move(keys[0]));
        track.positionY = ClipCurve(std::move(keys[1]));
        track.hasPosition = true;
      }
      // Done after the curves are assigned, because an assignment replaces the whole curve object.
      if (out.loop) {
        track.rotation.set_loopLength(out.length);
        track.positionX.set_loopLength(out.length);
        track.positionY.set_loopLength(out.length);
      }
      out.tracks.push_back(std::move(track));
    }
  }
  if (auto events = doc.find("events"); events != doc.end()) {
    if (!events->is_array()) {
      error = "'events' must be an array";
      return false;
    }
    for (auto& e : *events) {
      // Presence is tested before each indexed read, so a missing entry ends in an error message
      // rather than a lookup of an absent key.
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
          !e["function"].is_string() || e["function"].get<std::string>().empty()) {
        error = "an event needs a 'time' and a 'function'";
        return false;
      }
      float t = e["time"].get<float>();
      if (!std::isfinite(t) || t < 0 || t > out.length + 1e-4f) {
        error = "event time " + std::to_string(t) + " is outside the clip";
        return false;
      }
      // A time let in by the tolerance is pulled back to the end: in a clip of length 2, an event
      // at 2.00005 is stored at 2.
      out.events.push_back({std::min(t, out.length), e["function"].get<std::string>()});
    }
    // Events in the file may come in any order; those with equal times keep their file order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return true;
}

// The cache owns the clip, so the pointer holds until a World is destroyed and must not be kept
// beyond that. Returns null when the clip is missing or malformed.
const AnimationClip* AnimationClip::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.clips.find(path); it != cache.clips.end()) return it->second.get();
  const Json* doc = Resources::LoadJson(path);
  std::unique_ptr<AnimationClip> clip;
  if (!doc) {
    LogError("Animation clip '" + path + "' not found");
  } else {
    auto parsed = std::make_unique<AnimationClip>();
    std::string error;
    if (AnimationClip::Parse(*doc, *parsed, error)) {
      // "hero/walk" becomes "walk". Without a slash, find_last_of returns npos, adding 1 wraps to
      // 0, and the whole path is used.
      if (parsed->name.empty()) parsed->name = path.substr(path.find_last_of('/') + 1);
      clip = std::move(parsed);
    } else {
      LogError("Animation clip '" + path + "': " + error);
    }
  }
  // A missing clip is remembered too, so it is reported once.
  auto* raw = clip.get();
  // The map holds a pointer to the clip, so raw stays valid through the move and as the map grows.
  cache.clips[path] = std::move(clip);
  return raw;
}

}  // namespace engine
