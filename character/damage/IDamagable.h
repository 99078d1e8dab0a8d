#pragma once
#include "character/damage/DamageArgs.h"

class IDamagable {
 public:
  virtual ~IDamagable() = default;
  virtual void TakeDamage(DamageArgs* args) = 0;
};
