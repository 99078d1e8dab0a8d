/*
 * Runs a timer that starts zaps and shocks damageable things in the trigger while one lasts. The
 * particle system's emissionEnabled is the on/off state: StartZap sets it, a delayed callback
 * clears it, and Shock reads it through zapping(). Without a particle system the sound can still
 * play, but nothing is shocked.
 */
#include "levels/hazards/ZapDevice.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/damage/ElectricityDamageArgs.h"
#include "character/damage/IDamagable.h"
#include "core/routines/MCFuncExt.h"
#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

TUMBLER_COMPONENT(ZapDevice);

bool ZapDevice::zapping() const { return electicityParticle && electicityParticle->emissionEnabled; }

void ZapDevice::Start() {
  nextZapTime = engine::Time::time() + startDelay;
  if (electicityParticle) electicityParticle->emissionEnabled = false;
}

void ZapDevice::Update() {
  if (engine::Time::time() > nextZapTime) {
    // The delay runs from this zap's start, not its end: a delay of 2 and a duration of 0.5 leave
    // 1.5 seconds of quiet.
    nextZapTime = engine::Time::time() + zapDelay.Random();
    StartZap();
  }
}

void ZapDevice::StartZap() {
  if (electicityParticle) {
    electicityParticle->emissionEnabled = true;
    electicityParticle->Play();
  }
  if (zapSound) {
    zapSound->pitch = MRandom::Range(0.9f, 1.2f);
    if (zapSoundClip) zapSound->PlayOneShot(zapSoundClip);
  }
  // The callback keeps its own Ref and tests it, as the particle system may be gone by then.
  engine::Ref<engine::ParticleSystem> ps = electicityParticle;
  zapEnd_ = MCFuncExt::Wait(this, [ps] {
    if (ps) ps->emissionEnabled = false;
  }, zapDuration.Random());
}

void ZapDevice::Shock(engine::Collider* other) {
  if (!other || !zapping()) return;
  engine::Object* o = other->gameObject();
  IDamagable* d = IDamagable::On(o, true);
  if (!d) return;
  const float now = engine::Time::time();
  // Entries of vanished controllers are dropped first, so the list does not grow with them.
  std::erase_if(stickCooldowns, [](auto& e) { return !e.first; });
  if (SController* c = o->GetComponentInParent<SController>()) {
    auto it = std::find_if(stickCooldowns.begin(), stickCooldowns.end(),
                           [c](auto& e) { return e.first.get() == c; });
    // Limbs share their controller's entry: a shock at 10 with cooldown 0.5 blocks them all
    // through 10.5. Targets without a controller have no cooldown.
    if (it != stickCooldowns.end() && now <= it->second) return;
    float until = now + stickZapCooldown.Random();
    if (it != stickCooldowns.end()) it->second = until;
    else stickCooldowns.emplace_back(c, until);
  }
  ElectricityDamageArgs args;
  args.damage = damage;
  d->TakeDamage(&args);
}
