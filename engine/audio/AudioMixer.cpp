/*
 * Sums the active voices into a stereo float buffer, resampling each clip as it goes. Control
 * calls look a voice up by id and change it under mutex_, and Mix holds the same lock while
 * walking voices_, so changes fall between buffers. Start adds a voice and its first Set arms it;
 * it leaves through Stop, StopAll or, if it doesn't loop, when Mix runs past its clip's end.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

AudioMixer::AudioMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) { voices_.reserve(64); }

// Call with mutex_ held, and don't keep the pointer after unlocking: adding or erasing voices can
// move them.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioMixer::VoiceId AudioMixer::Start(std::shared_ptr<const ClipData> clip, bool loop) {
  if (!clip || clip->frames() == 0) return 0;
  std::lock_guard l(mutex_);
  Voice v;
  v.clip = std::move(clip);
  // Ids count upwards and are not reused, so the id of a finished voice simply finds nothing.
  v.id = nextId_++;
  v.loop = loop;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioMixer::Set(VoiceId id, float gainLeft, float gainRight, float pitch) {
  std::lock_guard l(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  v->tl = gainLeft;
  v->tr = gainRight;
  v->pitch = std::clamp(pitch, 0.01f, 8.0f);
  // The first Set puts the current gains straight on their targets, so a new sound starts at its
  // level. Later ones move only the targets, and Mix ramps to them.
  if (!v->armed) {
    v->armed = true;
    v->gl = gainLeft;
    v->gr = gainRight;
  }
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard l(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard l(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void AudioMixer::StopAll() {
  std::lock_guard l(mutex_);
  voices_.clear();
}

bool AudioMixer::Playing(VoiceId id) const {
  std::lock_guard l(mutex_);
  return Find(id) != nullptr;
}

double AudioMixer::Position(VoiceId id) const {
  std::lock_guard l(mutex_);
  const Voice* v = Find(id);
  return v && v->clip->rate > 0 ? v->pos / v->clip->rate : 0;
}

int AudioMixer::voiceCount() const {
  std::lock_guard l(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard l(mutex_);
  const float inv = 1.0f / static_cast<float>(frames);
  for (auto& v : voices_) {
    if (!v.armed || v.paused) continue;
    const float* src = v.clip->samples.data();
    const int64_t n = v.clip->frames();
    // Clip frames to advance per output frame: a 22050 Hz clip at pitch 2 into a 44100 Hz output
    // gives 1.
    const double step = static_cast<double>(v.pitch) * v.clip->rate / rate_;
    const float dl = (v.tl - v.gl) * inv, dr = (v.tr - v.gr) * inv;
    float gl = v.gl, gr = v.gr;
    double pos = v.pos;
    float* o = out;
    for (int i = 0; i < frames; ++i, o += 2) {
      int64_t i0 = static_cast<int64_t>(pos);
      if (i0 >= n) {
        if (!v.loop) break;
        // Keeps the overshoot so loops stay in time: with 100 frames, position 100.5 becomes 0.5.
        pos = std::fmod(pos, static_cast<double>(n));
        i0 = static_cast<int64_t>(pos);
      }
      // The last frame blends into the first when looping and otherwise into itself, so nothing
      // past the clip is read.
      int64_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
      float f = static_cast<float>(pos - static_cast<double>(i0));
      float l = src[2 * i0] + (src[2 * i1] - src[2 * i0]) * f;
      float r = src[2 * i0 + 1] + (src[2 * i1 + 1] - src[2 * i0 + 1]) * f;
      gl += dl;
      gr += dr;
      o[0] += l * gl;
      o[1] += r * gr;
      pos += step;
    }
    v.pos = pos;
    // Storing the targets themselves keeps rounding in the ramp from building up over buffers.
    v.gl = v.tl;
    v.gr = v.tr;
  }
  // Finished one-shots leave.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.pos >= static_cast<double>(v.clip->frames()); }),
                voices_.end());
  // Clamping comes after the sum and the master gain: two voices at 0.7 under a gain of 0.5 come
  // out at 0.7, unclipped.
  const float g = masterGain;
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * g, -1.0f, 1.0f);
}

}  // namespace engine
