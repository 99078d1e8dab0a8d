/*
 * Turns a bullet hit or a shock into a single blast. Detonate scans the colliders in reach, pushes
 * and hurts what it finds, schedules nearby explosives, then plays the effects and destroys its
 * own object. Explosives share the detonated flag: each sets its own and reads its neighbours', so
 * a chain does not run backwards.
 */
#include "character/damage/Explosive.h"

#include <algorithm>

#include "character/damage/BulletDamageArgs.h"
#include "character/damage/ElectricityDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/ParticleBase.h"
#include "core/routines/MFunc.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(Explosive);
TUMBLER_OPERATIONS(Explosive);

// Blast damage is ignored here; neighbours go off through the delayed links in Detonate instead.
void Explosive::TakeDamage(DamageArgs* args) {
  if (dynamic_cast<BulletDamageArgs*>(args) || dynamic_cast<ElectricityDamageArgs*>(args)) Detonate();
}

void Explosive::Detonate() {
  if (detonated) return;
  // Set before the scan, which can meet this object's own collider or cause hits that lead back
  // here.
  detonated = true;
  const engine::Vec3 p = transform()->position();
  int chained = 0;
  for (engine::Collider* col : engine::Physics::OverlapSphere(p, explosionRadius, explosionMask)) {
    engine::Ref<engine::Collider> alive(col);
    engine::Object* o = col->gameObject();
    if (auto* rb = o->GetComponent<engine::Rigidbody>())
      rb->AddExplosionForce(explosionForce, p, explosionRadius, explosionUpwardsModifier, engine::ForceMode::Impulse);
    float d = (o->transform()->position() - p).magnitude();
    if (IDamagable* target = IDamagable::On(o)) {
      ExplosionDamageArgs args;
      args.detonator = gameObject();
      args.explosionPoint = p;
      // With damage 5 and radius 4, a distance of 1 gives 5 * (1 - 0.25) = 3.75. Distance runs to
      // the object's origin, which can lie outside the radius, so the ratio is capped at 1.
      args.damage = explosionRadius > 0 ? explosionDamage * (1 - std::min(d / explosionRadius, 1.0f)) : 0;
      target->TakeDamage(&args);
      if (!alive) continue;  // the hit took the collider with it
    }
    if (auto* other = o->GetComponent<Explosive>()) {
      engine::LogInfo("Explosive " + o->name);
      if (d < explosionChainRadius && !other->detonated) {
        ++chained;
        engine::Ref<Explosive> link(other);
        // The third link waits 0.6 s. The callback holds only the neighbour, because this object
        // is destroyed below.
        MFunc::Wait([link] {
          if (link) link->Detonate();
        }, chained * ChainStep, true);
      }
    }
  }
  if (auto* fx = EffectsManager::instance()) {
    fx->PlayExplosionSound(p);
    fx->SummonParticle<ExplosionParticle>(p, engine::Quat::identity(), nullptr, true);
  }
  EffectsManager::Vibrate(engine::HapticPreset::HeavyImpact);
  engine::Object::Destroy(gameObject());
}
