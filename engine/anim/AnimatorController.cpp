/*
 * Reads controller documents into states that an Animator can index, and keeps one parsed copy per
 * path. Load looks in its cache, then has Parse check the JSON, and Parse resolves each clip
 * through ReadClip. Parse stops at the first error and its text travels up to Load, which logs it
 * with the path. What passes has unique state names, loaded clips and sorted blend lists, and the
 * Animator's lookups lean on that.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

// The motions of a blend share one normalised time, so a single looping clip makes the whole state
// loop, one-shot clips included.
bool AnimatorState::loops() const {
  if (clip) return clip->loop;
  for (auto& m : blend)
    if (m.clip && m.clip->loop) return true;
  return false;
}

int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

static bool ReadClip(const Json& j, const AnimationClip*& out, std::string& error) {
  if (!j.is_string()) {
    error = "a clip is named by its resource path";
    return false;
  }
  out = AnimationClip::Load(j.get<std::string>());
  if (!out) {
    error = "clip '" + j.get<std::string>() + "' could not be loaded";
    return false;
  }
  return true;
}

// Clears out first. After a failure it may hold the states read so far, so callers should use it
// only when this returns true.
bool AnimatorController::Parse(const Json& doc, AnimatorController& out, std::string& error) {
  out = AnimatorController{};
  if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array()) {
    error = "an animator controller needs a 'states' array";
    return false;
  }
  if (auto p = doc.find("parameters"); p != doc.end()) {
    if (!p->is_object()) {
      error = "'parameters' maps names to default values";
      return false;
    }
    for (auto& [name, v] : p->items()) {
      if (!v.is_number()) {
        error = "parameter '" + name + "' needs a number";
        return false;
      }
      out.parameters.emplace_back(name, v.get<float>());
    }
  }
  for (auto& s : doc["states"]) {
    AnimatorState st;
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = "every state needs a 'name'";
      return false;
    }
    st.name = s["name"].get<std::string>();
    // FindState returns the first match, so a second state of the same name could never be
    // reached.
    if (out.FindState(st.name) >= 0) {
      error = "state '" + st.name + "' is declared twice";
      return false;
    }
    if (auto v = s.find("speed"); v != s.end()) {
      // An infinite speed would carry the playing time to infinity in the Animator.
      if (!v->is_number() || !std::isfinite(v->get<float>())) {
        error = "state '" + st.name + "': 'speed' must be a number";
        return false;
      }
      st.speed = v->get<float>();
    }
    if (auto v = s.find("speedParameter"); v != s.end() && v->is_string()) st.speedParameter = v->get<std::string>();
    // When a state has both, 'clip' wins and 'blend' is not read.
    if (auto c = s.find("clip"); c != s.end()) {
      if (!ReadClip(*c, st.clip, error)) {
        error = "state '" + st.name + "': " + error;
        return false;
      }
    } else if (auto b = s.find("blend"); b != s.end() && b->is_array() && !b->empty()) {
      if (!s.contains("blendParameter") || !s["blendParameter"].is_string()) {
        error = "blend state '" + st.name + "' needs a 'blendParameter'";
        return false;
      }
      st.blendParameter = s["blendParameter"].get<std::string>();
      for (auto& m : *b) {
        AnimatorBlendMotion motion;
        // ReadClip runs last, once the other checks have passed, and adds its own reason to error.
        // The message below quotes it only if there is one.
        if (!m.is_object() || !m.contains("threshold") || !m["threshold"].is_number() || !m.contains("clip") ||
            !ReadClip(m["clip"], motion.clip, error)) {
          error = "blend state '" + st.name + "': every motion needs a 'threshold' and a 'clip'" +
                  (error.empty() ? "" : " (" + error + ")");
          return false;
        }
        motion.threshold = m["threshold"].get<float>();
        st.blend.push_back(motion);
      }
      // The Animator treats the front and back as the ends of the range and takes the first
      // threshold at or above the parameter, which needs rising order: 1, 0 becomes 0, 1. Equal
      // thresholds keep their order in the file.
      std::stable_sort(st.blend.begin(), st.blend.end(),
                       [](const AnimatorBlendMotion& a, const AnimatorBlendMotion& c) { return a.threshold < c.threshold; });
    } else {
      error = "state '" + st.name + "' needs a 'clip' or a 'blend' list";
      return false;
    }
    out.states.push_back(std::move(st));
  }
  if (auto d = doc.find("defaultState"); d != doc.end() && d->is_string()) {
    out.defaultState = d->get<std::string>();
    if (out.FindState(out.defaultState) < 0) {
      error = "default state '" + out.defaultState + "' is not declared";
      return false;
    }
  } else if (!out.states.empty()) {
    out.defaultState = out.states.front().name;
  }
  return true;
}

const AnimatorController* AnimatorController::Load(const std::string& path) {
  static std::map<std::string, std::unique_ptr<AnimatorController>> cache;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // The reset frees all cached controllers, so a pointer returned by Load must not be kept
    // beyond it.
    World::OnReset([] { cache.clear(); });
  }
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::unique_ptr<AnimatorController> result;
  if (const Json* doc = Resources::LoadJson(path)) {
    auto c = std::make_unique<AnimatorController>();
    std::string error;
    if (Parse(*doc, *c, error)) result = std::move(c);
    else LogError("Animator controller '" + path + "': " + error);
  } else {
    LogError("Animator controller '" + path + "' not found");
  }
  auto* raw = result.get();
  // A failure is cached as null, so a bad path is read and logged once until the next reset. Later
  // entries do not move the controllers already handed out, since each is held by its own pointer.
  cache[path] = std::move(result);
  return raw;
}

}  // namespace engine
