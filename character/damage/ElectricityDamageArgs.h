#pragma once
// A shock: it hurts the whole figure, not one limb.
#include "character/damage/DamageArgs.h"

class ElectricityDamageArgs : public DamageArgs {
 public:
  float damage = 0;
};
