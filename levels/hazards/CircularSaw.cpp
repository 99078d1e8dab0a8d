/*
 * Slows a touching body, cuts it if it is a limb, and keeps the saw's sound unmuted for a while.
 * Enter and stay contacts both run Touch, which stamps sawSoundDisableTime; Update compares that
 * stamp with the clock to mute or unmute the source.
 */
#include "levels/hazards/CircularSaw.h"

#include <algorithm>

#include "character/damage/CutDamageArgs.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(CircularSaw);

void CircularSaw::Start() {
  if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
  if (auto* a = GetComponent<engine::AudioSource>()) {
    startVolume = a->volume;
    a->volume = startVolume * engine::Settings::GetFloat("effectsVolume", 1);
  }
}

void CircularSaw::Update() {
  // The stamp holds the last touch, not the end of the sound, and starts at the lowest float, so
  // the saw is muted until touched.
  if (audioSource) audioSource->mute = engine::Time::time() > sawSoundDisableTime + sawSoundDelay;
}

void CircularSaw::Touch(const engine::Collision& c) {
  if (!c.gameObject) return;
  if (engine::Rigidbody* rb = c.gameObject->GetComponent<engine::Rigidbody>()) {
    engine::Vec3 v = rb->velocity();
    float speed = v.magnitude();
    engine::Vec3 dir = speed > 1e-5f ? v / speed : engine::Vec3{};
    // Speed 10 halves to 5 and is capped at 2; speed 3 becomes 1.5.
    rb->set_velocity(dir * std::min(speed * SpeedFactor, MaxSpeed));
  }
  if (audioPlayMask & (1 << c.gameObject->layer)) sawSoundDisableTime = engine::Time::time();
  if (auto* limb = c.gameObject->GetComponent<SPhysicsLimb>()) {
    CutDamageArgs args;
    args.c = c;
    // damage is a rate per second, so each contact call deals only its time slice.
    args.damage = damage * engine::Time::deltaTime();
    limb->TakeDamage(&args);
  }
}
