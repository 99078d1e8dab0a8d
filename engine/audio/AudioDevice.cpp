/*
 * Opens SDL's audio output and hooks one shared mixer into SDL_mixer's music stream. Open tries
 * the chosen driver, falls back to the dummy one, and remembers the outcome in the state behind
 * D(). Close unhooks the mixer before closing the device, then clears that state so a later Open
 * starts afresh.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/Log.h"

namespace engine {
namespace {

struct DeviceState {
  AudioMixer mixer{AudioDevice::kRate};
  bool tried = false;
  bool open = false;
  std::string driver;
};
DeviceState& D() {
  static DeviceState* d = new DeviceState();
  return *d;
}

// SDL gives the length in bytes, and a stereo frame is two 4-byte floats, so 8192 bytes are 1024
// frames.
void Hook(void* user, Uint8* stream, int len) {
  static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool TryDriver(const std::string& driver, std::string* why) {
  if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  // No format changes allowed: SDL converts for us, so the stream is always
  // float stereo at our rate.
  if (Mix_OpenAudioDevice(AudioDevice::kRate, AUDIO_F32SYS, 2, AudioDevice::kBufferFrames, nullptr, 0) != 0) {
    *why = Mix_GetError();
    // Undoes the init above, so a second TryDriver can start the audio subsystem under a different
    // driver hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

bool AudioDevice::Open(const std::string& driver) {
  auto& d = D();
  if (d.open) return true;
  // After a failure, calls that name no driver return at once instead of probing and logging
  // again. Naming a driver forces a new attempt.
  if (d.tried && driver.empty()) return false;
  d.tried = true;
  std::string first = driver;
  if (first.empty() && !SDL_WasInit(SDL_INIT_VIDEO)) first = "dummy";
  std::string why;
  bool ok = TryDriver(first, &why);
  if (!ok) {
    LogWarning("No audio device (" + why + "); sounds are silent");
    if (first != "dummy") ok = TryDriver("dummy", &why);
  }
  if (!ok) {
    LogWarning("Audio is off: " + why);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  d.driver = name ? name : "";
  d.open = true;
  Mix_HookMusic(&Hook, &d.mixer);
  LogInfo("Audio: " + d.driver + " driver, " + std::to_string(kRate) + " Hz");
  return true;
}

void AudioDevice::Close() {
  auto& d = D();
  if (d.open) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  d.open = false;
  d.tried = false;
  d.driver.clear();
  d.mixer.StopAll();
}

bool AudioDevice::isOpen() { return D().open; }
std::string AudioDevice::driverName() { return D().driver; }
AudioMixer& AudioDevice::mixer() { return D().mixer; }

}  // namespace engine
