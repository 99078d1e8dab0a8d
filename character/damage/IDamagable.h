#pragma once
#include "character/damage/DamageArgs.h"
#include "engine/Component.h"
#include "engine/Object.h"

class IDamagable {
 public:
  virtual ~IDamagable() = default;
  virtual void TakeDamage(DamageArgs* args) = 0;

  // The first damageable component on o, or on o or an ancestor; null when none.
  static IDamagable* On(const engine::Object* o, bool orAncestors = false) {
    if (!o) return nullptr;
    for (engine::Component* c : orAncestors ? o->GetComponentsInParent<engine::Component>()
                                            : o->GetComponents<engine::Component>())
      if (auto* d = dynamic_cast<IDamagable*>(c)) return d;
    return nullptr;
  }
};
