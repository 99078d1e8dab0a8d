/*
 * Carries a blast's centre, its source object and the damage, already reduced for distance, to a
 * target's TakeDamage.
 */
#pragma once
// An explosion reaching a limb.
#include "character/damage/DamageArgs.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Object;
}

class ExplosionDamageArgs : public DamageArgs {
 public:
  engine::Vec3 explosionPoint;
  engine::Ref<engine::Object> detonator;
  float damage = 0;
};
