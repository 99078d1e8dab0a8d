#pragma once
// A firearm's hit on a limb.
#include <string>

#include "character/damage/DamageArgs.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

class BulletDamageArgs : public DamageArgs {
 public:
  engine::RaycastHit hit;
  engine::Vec2 direction;
  std::string weaponName;
  float damage = 0;
};
