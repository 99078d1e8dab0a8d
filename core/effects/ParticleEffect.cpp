/*
 * Ties each burst type to its template path and minimum delay in seconds; the typeid key lets
 * Summon find an entry from T alone.
 */
#include "core/effects/ParticleEffect.h"

ParticleEffect::Registry ParticleEffect::CreateRegistry() {
  Registry r;
  auto add = [&r](const char* path, float delay, std::type_index type) {
    r.emplace(type, ParticleEffect(path, delay, type));
  };
  add("Particles/Blood", 0.5f, typeid(BloodParticle));
  add("Particles/Dust-0", 0.1f, typeid(DustParticle));
  add("Particles/BulletImpactParticle", 0.01f, typeid(BulletImpactParticle));
  add("Particles/ExplosionParticle2", 0, typeid(ExplosionParticle));
  return r;
}
