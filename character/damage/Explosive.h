#pragma once
// Something that blows up: a blast pushing bodies and hurting what can be
// hurt, falling off to nothing at its radius, setting off other explosives
// close by one after another. Shots and shocks set it off.
#include "character/damage/IDamagable.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

class Explosive : public engine::Component, public IDamagable {
 public:
  // Real seconds between links of a chain.
  static constexpr float ChainStep = 0.2f;

  float explosionDamage = 5;
  float explosionForce = 10;
  float explosionRadius = 4;
  float explosionChainRadius = 3;
  float explosionUpwardsModifier = 0;
  int explosionMask = ~0;
  // Kept for level data; walls never shield a blast.
  int explosionBlockMask = 0;
  bool detonated = false;

  void TakeDamage(DamageArgs* args) override;
  virtual void Detonate();

  static void Describe(engine::Fields<Explosive> f) {
    f("explosionDamage", &Explosive::explosionDamage)("explosionForce", &Explosive::explosionForce)(
        "explosionRadius", &Explosive::explosionRadius)("explosionChainRadius", &Explosive::explosionChainRadius)(
        "explosionUpwardsModifier", &Explosive::explosionUpwardsModifier)("explosionMask", &Explosive::explosionMask)(
        "explosionBlockMask", &Explosive::explosionBlockMask)("detonated", &Explosive::detonated);
  }
  static void Operations(engine::SceneOperations<Explosive> o) { o("Detonate", &Explosive::Detonate); }
};
