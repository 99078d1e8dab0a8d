#pragma once
// A practice board: it logs each bullet's damage and reddens with it.
#include "character/damage/IDamagable.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class SpriteRenderer;
}

class SniperDamageTester : public engine::Component, public IDamagable {
 public:
  engine::Ref<engine::SpriteRenderer> sprite;
  float lastDamage = 0;
  int hits = 0;
  void TakeDamage(DamageArgs* args) override;
  static void Describe(engine::Fields<SniperDamageTester> f) { f("sprite", &SniperDamageTester::sprite); }
};
