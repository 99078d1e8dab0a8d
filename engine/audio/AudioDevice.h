#pragma once
// The sound output: SDL_mixer opened once per run with our mixer hooked into
// its stream. Without a window (headless, tests) SDL's dummy driver runs. A
// missing or failing device is a log line: the dummy driver takes over, and
// if even that fails sounds are silent while clips still load and time.
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioDevice {
 public:
  // Opens the device on first use. `driver` forces an SDL audio driver
  // (empty: dummy without a window, SDL's choice with one).
  static bool Open(const std::string& driver = "");
  static void Close();
  static bool isOpen();
  // Name of the running SDL driver, or empty.
  static std::string driverName();
  static AudioMixer& mixer();
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 1024;
};

}  // namespace engine
