#pragma once
// Plays clips at its object's position. spatialBlend 0 is non-positional,
// 1 fully positional: the positional share fades with the distance to the
// audio listener, linearly from full at minDistance to silent at maxDistance.
// Settings changed during a frame apply to its voices at the end of that
// frame, so a sound started and set up in one frame never plays half set up.
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  static void Describe(Fields<AudioSource> f);

  void Play();
  // An extra voice of `c` that does not replace the clip playing; it follows
  // this source's settings and ends with Stop.
  void PlayOneShot(AudioClip* c, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip of Play.
  float time() const;
  int voiceCount() const;

  // Gain of this source at `listener` (null: no listener) before the global volume.
  float GainAt(const Vec3* listener) const;
  // Pushes the current settings to the mixer and forgets finished voices.
  void UpdateVoices(const Vec3* listener, float globalVolume);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    AudioMixer::VoiceId id = 0;
    float scale = 1;
  };
  AudioMixer::VoiceId main_ = 0;
  std::vector<Voice> oneShots_;
  bool paused_ = false;
};

}  // namespace engine
