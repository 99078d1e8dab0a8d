#pragma once
// Marks a body whose mass and speed add to the damage of its hits.
#include "engine/Component.h"
#include "engine/Reflect.h"

class PhysBody : public engine::Component {
 public:
  bool useMassInDamageCalculation = true;

  static void Describe(engine::Fields<PhysBody> f) {
    f("useMassInDamageCalculation", &PhysBody::useMassInDamageCalculation);
  }
};
