#pragma once
// Replays a small JSON script of timed touches, clicks and keys through the
// input layer, for tests and --autoplay. Times are real seconds from the first
// frame after Start; positions are screen pixels (y up), or "npos" fractions
// of the screen.
//   { "loop": false, "events": [
//     { "at": 0.5, "touch": "down", "finger": 0, "pos": [100, 200] },
//     { "at": 0.7, "touch": "move", "finger": 0, "pos": [100, 320] },
//     { "at": 0.8, "touch": "up", "finger": 0 },          (lifts where it is)
//     { "at": 1.0, "key": "Space", "action": "down" },
//     { "at": 1.0, "mouse": "down", "button": 0, "npos": [0.5, 0.5] },
//     { "at": 2.0, "drag": { "finger": 0, "from": [100, 100], "to": [400, 100], "duration": 0.3 } },
//     { "at": 3.0, "tap": { "npos": [0.5, 0.2] } },
//     { "at": 4.0, "press": { "key": "Right", "duration": 1.0 } },
//     { "at": 5.0, "stick": [1, 0] },
//     { "at": 5.5, "wheel": [0, 1], "pos": [270, 480] },  (scroll, the mouse moved there first)
//     { "at": 90.0, "scene": "level_0" },     (a scene change, through loadScene)
//     { "at": 6.0, "text": "hello" } ] }      (typed into the focused text field)
// Key names are SDL's ("Space", "Escape", "Left", "A").
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace engine {

class ScriptedInput {
 public:
  struct Step {
    enum Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseUp, MouseMove, MouseWheel, KeyDown, KeyUp, Stick, Scene, Text } kind;
    double at = 0;
    int finger = 0;
    int button = 0;
    Vec2 pos;
    Vec2 wheel;  // MouseWheel: the scroll
    bool normalised = false;
    bool hasPosition = false;  // an up or move without one stays where the finger is
    KeyCode key = KeyCode::None;
    std::string scene;  // letters, digits and '_' only
    std::string text;  // Text: UTF-8
  };
  struct Script {
    std::vector<Step> steps;  // sorted by time
    bool loop = false;
    double length = 0;
  };

  // Parses a script; nullopt with the reason in `error` when it is malformed.
  static std::optional<Script> Parse(const std::string& text, std::string* error);
  // Starts replaying (replacing any running script). False with a reason.
  static bool Start(const std::string& text, std::string* error = nullptr);
  static bool StartFile(const std::filesystem::path& path, std::string* error = nullptr);
  // --autoplay: the given script file, or the game's own demo script.
  static bool StartAutoplay(const std::string& path, std::string* error = nullptr);
  static constexpr const char* kAutoplayScript = "input/autoplay.json";
  static void Stop();
  static bool running();
  // Feeds the steps that are due; the input system calls it before each frame.
  static void Advance();

  static constexpr size_t kMaxEvents = 100000;
  // How a scripted scene change loads its scene; the world's own load until
  // the game sets its way.
  static inline std::function<void(const std::string&)> loadScene;
};

}  // namespace engine
