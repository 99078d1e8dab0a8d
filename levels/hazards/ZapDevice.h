#pragma once
// An electric zapper: it sparks now and then, and while sparking shocks what
// is in its field; a stickman once per cooldown however many limbs touch.
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "levels/hazards/MinMax.h"

class SController;

class ZapDevice : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> electicityParticle;
  engine::Ref<engine::AudioSource> zapSound;
  engine::AudioClip* zapSoundClip = nullptr;
  float damage = 5;
  float startDelay = 0;
  MinMax zapDelay{2, 3};
  MinMax zapDuration{0.5f, 1};
  MinMax stickZapCooldown{0.5f, 0.5f};
  float nextZapTime = 0;
  // Weak keys: a stickman gone since drops out.
  std::vector<std::pair<engine::Ref<SController>, float>> stickCooldowns;

  bool zapping() const;
  void Start() override;
  void Update() override;
  // Every step a collider is inside, the first one included.
  void OnTriggerEnter(engine::Collider* other) override { Shock(other); }
  void OnTriggerStay(engine::Collider* other) override { Shock(other); }
  void Shock(engine::Collider* other);
  void StartZap();

  static void Describe(engine::Fields<ZapDevice> f) {
    f("electicityParticle", &ZapDevice::electicityParticle)("zapSound", &ZapDevice::zapSound)(
        "zapSoundClip", &ZapDevice::zapSoundClip)("damage", &ZapDevice::damage)("startDelay", &ZapDevice::startDelay)(
        "zapDelay", &ZapDevice::zapDelay)("zapDuration", &ZapDevice::zapDuration)(
        "stickZapCooldown", &ZapDevice::stickZapCooldown);
  }

 private:
  engine::RoutineHandle zapEnd_;
};
