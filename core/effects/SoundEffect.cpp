/*
 * Draws a weighted clip on demand or on enable, setting the source's volume and pitch just before
 * playing; those values stay on the source afterwards.
 */
#include "core/effects/SoundEffect.h"

#include "core/util/Utils.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(SoundEffect);

void SoundEffect::Describe(engine::Fields<SoundEffect> f) {
  f("audioSource", &SoundEffect::audioSource)("playOnEnable", &SoundEffect::playOnEnable)("clips", &SoundEffect::clips);
}

void SoundEffect::Play() {
  std::vector<ClipInfo*> items;
  items.reserve(clips.size());
  for (auto& c : clips) items.push_back(&c);
  ClipInfo* pick = Utils::WeightedRandom(items);
  engine::AudioSource* src = audioSource.get();
  // Without a pick or a source the call ends silently and changes nothing.
  if (!pick || !src) return;
  src->volume = pick->volume.GetValue();
  src->pitch = pick->pitch.GetValue();
  src->PlayOneShot(pick->clip);
}

void SoundEffect::OnEnable() {
  if (playOnEnable) Play();
}
