/*
 * Turns a collision into at most one sound request, filtering by layer and then by impact
 * strength, and picking sound, volume and pitch at random. The delay and the tag from PlayTag go
 * along with the request to the effects manager.
 */
#include "levels/wiring/ImpactSounder.h"

#include "character/ragdoll/PUtils.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/SoundPlaySettings.h"
#include "core/util/MRandom.h"
#include "core/util/VUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/PhysicsTypes.h"

TUMBLER_COMPONENT(ImpactSounder);

void ImpactSounder::Describe(engine::Fields<ImpactSounder> f) {
  f("minImpactDamage", &ImpactSounder::minImpactDamage)("soundsPull", &ImpactSounder::soundsPull)(
      "soundPlayTag", &ImpactSounder::soundPlayTag)("tagAcrossAllInstances", &ImpactSounder::tagAcrossAllInstances)(
      "soundPlayDelay", &ImpactSounder::soundPlayDelay)("volume", &ImpactSounder::volume)(
      "pitch", &ImpactSounder::pitch)("minMaxDistance", &ImpactSounder::minMaxDistance)(
      "collisionMask", &ImpactSounder::collisionMask);
}

// Without tagAcrossAllInstances the object's address is appended, so sounders sharing a
// soundPlayTag get different tags. The tag "null" is passed through unchanged in either case.
std::string ImpactSounder::PlayTag() const {
  if (soundPlayTag == "null") return "null";
  if (tagAcrossAllInstances) return soundPlayTag;
  return soundPlayTag + std::to_string(reinterpret_cast<uintptr_t>(this));
}

void ImpactSounder::HandleCollision(const engine::Collision& collision) {
  if (!collision.gameObject || soundsPull.empty()) return;
  const int layer = collision.gameObject->layer;
  if (layer < 0 || layer > 31 || !(collisionMask & (1 << layer))) return;
  // Compares the length of the damage vector, so its direction does not matter, and a hit exactly
  // at the minimum still sounds.
  if (PUtils::GetCollisionDamage(collision).magnitude() < minImpactDamage) return;
  EffectsManager* fx = EffectsManager::instance();
  if (!fx) return;
  SoundPlaySettings s;
  s.volume = MRandom::Range(volume.x, volume.y);
  s.pitch = MRandom::Range(pitch.x, pitch.y);
  // Falls back to the sounder's own position, since front() on an empty contact list is undefined.
  s.position = collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
  s.spatialBlend = 1;
  s.minDistance = minMaxDistance.x;
  s.maxDistance = minMaxDistance.y;
  fx->PlaySoundOnce(VUtils::GetRandomFromList(soundsPull), s, soundPlayDelay, PlayTag());
}
