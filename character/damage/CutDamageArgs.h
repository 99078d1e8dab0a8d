#pragma once
// A blade's contact with a limb.
#include "character/damage/DamageArgs.h"
#include "engine/physics/PhysicsTypes.h"

class CutDamageArgs : public DamageArgs {
 public:
  engine::Collision c;
  float damage = 0;
};
