#pragma once
// A spinning blade: it slows what touches it, cuts limbs for every second of
// contact, and is heard for a moment after the last touch.
#include <limits>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/Reflect.h"


class CircularSaw : public engine::Component {
 public:
  // Speed kept by a touching body, and the most it keeps.
  static constexpr float SpeedFactor = 0.5f;
  static constexpr float MaxSpeed = 2;

  float damage = 10;
  float startVolume = 1;
  float sawSoundDelay = 1;
  float sawSoundDisableTime = std::numeric_limits<float>::lowest();
  engine::Ref<engine::AudioSource> audioSource;
  int audioPlayMask = 0;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& c) override { Touch(c); }
  void OnCollisionStay(const engine::Collision& c) override { Touch(c); }
  void Touch(const engine::Collision& c);

  static void Describe(engine::Fields<CircularSaw> f) {
    f("damage", &CircularSaw::damage)("startVolume", &CircularSaw::startVolume)(
        "sawSoundDelay", &CircularSaw::sawSoundDelay)("audioSource", &CircularSaw::audioSource)(
        "audioPlayMask", &CircularSaw::audioPlayMask);
  }
};
