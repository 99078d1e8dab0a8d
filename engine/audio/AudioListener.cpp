/*
 * Keeps the enabled listeners in the order they were enabled and offers the first as the one in
 * use. When that one is disabled, the next in line takes over.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {
namespace {
std::vector<AudioListener*>& Listeners() {
  static auto* v = [] {
    auto* p = new std::vector<AudioListener*>();
    // Registered once, together with the list's creation; a world reset drops the old pointers and
    // restores the default volume and pause.
    World::OnReset([p] {
      p->clear();
      AudioListener::volume = 1;
      AudioListener::pause = false;
    });
    return p;
  }();
  return *v;
}
}  // namespace

AudioListener* AudioListener::current() {
  auto& v = Listeners();
  return v.empty() ? nullptr : v.front();
}

void AudioListener::OnEnable() {
  auto& v = Listeners();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void AudioListener::OnDisable() {
  auto& v = Listeners();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

TUMBLER_COMPONENT(AudioListener);

}  // namespace engine
