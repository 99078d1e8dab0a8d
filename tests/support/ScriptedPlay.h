#pragma once
// One level booted headless and played by one of its shipped input scripts
// until it is won or the time runs out, frame by frame on the manual clock.
#include <string>

namespace testing_support {

struct ScriptedPlay {
  bool started = false;  // booted with the script running
  std::string error;     // why not
  bool won = false;
  int frames = 0;

  static ScriptedPlay Run(const std::string& scene, const std::string& script, float frameSeconds, float maxSeconds);
};

}  // namespace testing_support
