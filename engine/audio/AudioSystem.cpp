/*
 * Keeps a list of audio sources and, after LateUpdate, passes them the listener's position and a
 * volume held within 0..1. Sources enter through Track and leave through Untrack. The list and the
 * system object are shared by successive Worlds; a World reset empties the list and stops the
 * mixer.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <vector>

#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
struct SystemState {
  std::vector<AudioSource*> sources;
  World* installedIn = nullptr;
};
SystemState& St() {
  static SystemState* s = [] {
    auto* p = new SystemState();
    World::OnReset([p] {
      p->sources.clear();
      p->installedIn = nullptr;
      AudioDevice::mixer().StopAll();
    });
    return p;
  }();
  return *s;
}
AudioSystem& TheSystem() {
  static AudioSystem* s = new AudioSystem();
  return *s;
}
}  // namespace

void AudioSystem::Install() {
  auto& s = St();
  AudioDevice::Open();
  World* w = World::current();
  // The device is opened even when there is no World yet; call Install again once one exists.
  if (!w || s.installedIn == w) return;
  s.installedIn = w;
  w->AddSystem(&TheSystem());
}

void AudioSystem::Track(AudioSource* source) {
  auto& v = St().sources;
  if (std::find(v.begin(), v.end(), source) == v.end()) v.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
  auto& v = St().sources;
  v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

// Pausing sets the master gain to 0 but still updates the sources. Without a listener they get a
// null position.
void AudioSystem::UpdateAll() {
  AudioListener* l = AudioListener::current();
  Vec3 at = l ? l->transform()->position() : Vec3{};
  AudioDevice::mixer().masterGain = AudioListener::pause ? 0.0f : 1.0f;
  // Copy: a source may stop (and untrack) itself.
  auto sources = St().sources;
  for (auto* s : sources) s->UpdateVoices(l ? &at : nullptr, std::clamp(AudioListener::volume, 0.0f, 1.0f));
}

void AudioSystem::AfterLateUpdate() { UpdateAll(); }

}  // namespace engine
