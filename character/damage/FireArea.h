#pragma once
// A zone of flames: every physics step it sets stickmen in it burning, burns
// their limbs, sets off barrels and keeps flammables alight.
#include "engine/Component.h"
#include "engine/Reflect.h"

class FireArea : public engine::Component {
 public:
  float fireForce = 2;
  bool canBurnPlayer = true;

  // Every step a collider is inside, the first one included.
  void OnTriggerEnter(engine::Collider* other) override { Burn(other); }
  void OnTriggerStay(engine::Collider* other) override { Burn(other); }
  void Burn(engine::Collider* other);

  static void Describe(engine::Fields<FireArea> f) {
    f("fireForce", &FireArea::fireForce)("canBurnPlayer", &FireArea::canBurnPlayer);
  }
};
