#pragma once
// Plays one clip picked by weight from its own list, with a random volume and
// pitch, through its own audio source. No throttle, no pool, no global gain.
#include <vector>

#include "core/effects/ClipInfo.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"

class SoundEffect : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  bool playOnEnable = true;
  std::vector<ClipInfo> clips;

  static void Describe(engine::Fields<SoundEffect> f);

  void Play();
  void OnEnable() override;
};
