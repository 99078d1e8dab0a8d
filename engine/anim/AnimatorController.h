#pragma once
// The states an Animator can play: each a clip, or a 1D blend of clips
// along a float parameter, with a playback speed that may be scaled by a
// parameter. Loaded from a JSON file by resource path:
//   { "defaultState": "standing_idle",
//     "parameters": { "RunSpeed": 4 },
//     "states": [
//       { "name": "standing_idle", "clip": "anim/standing_idle" },
//       { "name": "run", "clip": "anim/run", "speed": 0.2, "speedParameter": "RunSpeed" },
//       { "name": "jump", "blendParameter": "Direction",
//         "blend": [ { "threshold": 0, "clip": "anim/jump_up" }, { "threshold": 1, "clip": "anim/jump_down" } ] } ] }
#include <string>
#include <utility>
#include <vector>

#include "engine/Reflect.h"
#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorBlendMotion {
  float threshold = 0;
  const AnimationClip* clip = nullptr;
};

struct AnimatorState {
  std::string name;
  const AnimationClip* clip = nullptr;  // null for a blend state
  float speed = 1;
  std::string speedParameter;  // multiplies speed when set
  std::string blendParameter;  // a blend state when set
  std::vector<AnimatorBlendMotion> blend;  // sorted by threshold
  bool isBlend() const { return !blendParameter.empty(); }
  bool loops() const;
};

class AnimatorController {
 public:
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<std::pair<std::string, float>> parameters;  // name, default

  int FindState(const std::string& name) const;
  // Clips are resolved through AnimationClip::Load.
  static bool Parse(const Json& doc, AnimatorController& out, std::string& error);
  // By resource path; null with a log line when missing or bad. Cached per run.
  static const AnimatorController* Load(const std::string& path);
};

}  // namespace engine
