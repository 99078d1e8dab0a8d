#pragma once
// Our own voice mixer: SDL_mixer decodes clips and drives the device, this
// adds the voices into its stream. Each voice resamples its clip by its pitch
// (so pitch changes speed and length together) and ramps its gains across a
// buffer so changes never click. Safe to call from the main thread while the
// device thread mixes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Decoded sound: interleaved stereo float samples.
struct ClipData {
  int rate = 44100;
  std::vector<float> samples;
  int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

class AudioMixer {
 public:
  using VoiceId = uint64_t;  // 0 is no voice
  explicit AudioMixer(int outputRate = 44100);

  // A voice starts silent and held until its first Set, so the caller can
  // finish setting it up within the frame.
  VoiceId Start(std::shared_ptr<const ClipData> clip, bool loop);
  void Set(VoiceId id, float gainLeft, float gainRight, float pitch);
  void SetPaused(VoiceId id, bool paused);
  void Stop(VoiceId id);
  void StopAll();
  bool Playing(VoiceId id) const;
  // Seconds into the clip.
  double Position(VoiceId id) const;
  int voiceCount() const;

  // Writes `frames` stereo frames (overwrites `out`).
  void Mix(float* out, int frames);

  float masterGain = 1;
  int outputRate() const { return rate_; }

 private:
  struct Voice {
    std::shared_ptr<const ClipData> clip;
    VoiceId id = 0;
    double pos = 0;
    float pitch = 1;
    float gl = 0, gr = 0;        // gains reached at the end of the last buffer
    float tl = 0, tr = 0;        // target gains
    bool loop = false;
    bool armed = false;
    bool paused = false;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int rate_;
  VoiceId nextId_ = 1;
};

}  // namespace engine
