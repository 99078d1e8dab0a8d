/*
 * Starts voices in the shared mixer and keeps their gain, pan and pitch in step with the
 * component's settings. Play and PlayOneShot start voices and have AudioSystem track the source;
 * the mixer holds those voices until UpdateVoices first pushes their settings. UpdateVoices also
 * forgets finished voices and untracks the source once none remain. main_ is the voice of Play, or
 * 0, and oneShots_ holds the extra ones.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::Describe(Fields<AudioSource> f) {
  f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
      "loop", &AudioSource::loop)("mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake)(
      "spatialBlend", &AudioSource::spatialBlend)("minDistance", &AudioSource::minDistance)(
      "maxDistance", &AudioSource::maxDistance)("rolloffMode", &AudioSource::rolloffMode);
}

void AudioSource::Play() {
  AudioSystem::Install();
  auto& m = AudioDevice::mixer();
  // The old voice is stopped before the checks below, so Play on a source without a clip still
  // silences it.
  if (main_) m.Stop(main_);
  main_ = 0;
  paused_ = false;
  // Without any device nothing would ever finish a voice.
  if (!clip || !clip->data || !AudioDevice::isOpen()) return;
  // The loop flag is handed over here only; UpdateVoices doesn't push it, so a change takes effect
  // at the next Play.
  main_ = m.Start(clip->data, loop);
  AudioSystem::Track(this);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!c || !c->data) return;
  AudioSystem::Install();
  if (!AudioDevice::isOpen()) return;
  auto id = AudioDevice::mixer().Start(c->data, false);
  if (!id) return;
  oneShots_.push_back({id, volumeScale});
  AudioSystem::Track(this);
}

void AudioSource::Stop() {
  auto& m = AudioDevice::mixer();
  if (main_) m.Stop(main_);
  for (auto& v : oneShots_) m.Stop(v.id);
  main_ = 0;
  oneShots_.clear();
  paused_ = false;
  AudioSystem::Untrack(this);
}

// Only the voice of Play is paused; one-shots keep sounding.
void AudioSource::Pause() {
  paused_ = true;
  if (main_) AudioDevice::mixer().SetPaused(main_, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  if (main_) AudioDevice::mixer().SetPaused(main_, false);
}

bool AudioSource::isPlaying() const { return main_ && !paused_ && AudioDevice::mixer().Playing(main_); }

float AudioSource::time() const { return main_ ? static_cast<float>(AudioDevice::mixer().Position(main_)) : 0.0f; }

int AudioSource::voiceCount() const {
  auto& m = AudioDevice::mixer();
  int n = main_ && m.Playing(main_) ? 1 : 0;
  for (auto& v : oneShots_) n += m.Playing(v.id) ? 1 : 0;
  return n;
}

float AudioSource::GainAt(const Vec3* listener) const {
  if (mute) return 0;
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  float positional = 1;
  if (listener && blend > 0) {
    float d = (transform()->position() - *listener).magnitude();
    // Raising hi to at least lo means that when the two are equal, one of the distance checks
    // below answers first and the linear fade never divides by zero.
    float lo = std::max(0.0f, minDistance), hi = std::max(lo, maxDistance);
    if (rolloffMode == AudioRolloffMode::Linear) {
      // With distances 1 and 5, a listener 2 away gets 1 - 1/4 = 0.75.
      positional = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
    } else {
      // Falls off as minDistance over distance, so 1 heard from 4 away gives 0.25, and cuts to
      // silence at maxDistance.
      positional = d <= lo ? 1.0f : d >= hi ? 0.0f : lo / std::max(d, 1e-4f);
    }
  }
  // The non-positional share stays at full level: a blend of 0.5 with a positional gain of 0.2
  // gives 0.5 + 0.1 = 0.6 of the volume.
  return std::max(0.0f, volume) * ((1 - blend) + blend * positional);
}

void AudioSource::UpdateVoices(const Vec3* listener, float globalVolume) {
  auto& m = AudioDevice::mixer();
  float g = GainAt(listener) * globalVolume;
  // Positional sounds lean toward their side of the listener.
  float pan = 0;
  if (listener && spatialBlend > 0 && maxDistance > 0)
    pan = std::clamp((transform()->position().x - listener->x) / maxDistance, -1.0f, 1.0f) *
          std::clamp(spatialBlend, 0.0f, 1.0f);
  // Maps pan -1..1 to an angle from 0 to a quarter turn, so the squares of the two gains always
  // add up to the same power. The factor of root two makes both sides 1 at the centre; hard right
  // gives 0 and about 1.41.
  float angle = (pan + 1) * 0.25f * 3.14159265f;
  float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
  float p = pitch > 0.01f ? pitch : 0.01f;
  if (main_) {
    if (m.Playing(main_)) m.Set(main_, g * gl, g * gr, p);
    else main_ = 0;
  }
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const Voice& v) {
                                   // A voice the mixer has dropped is removed here; the others get
                                   // their settings in the same pass, each scaled by its own
                                   // volume.
                                   if (!m.Playing(v.id)) return true;
                                   m.Set(v.id, g * v.scale * gl, g * v.scale * gr, p);
                                   return false;
                                 }),
                  oneShots_.end());
  if (!main_ && oneShots_.empty()) AudioSystem::Untrack(this);
}

// Runs at each enabling, so a source that is disabled and enabled again starts its clip from the
// beginning.
void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  AudioSystem::Untrack(this);
}

TUMBLER_COMPONENT(AudioSource);

}  // namespace engine
