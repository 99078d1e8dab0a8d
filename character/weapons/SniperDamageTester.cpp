/*
 * Turns a hit into visible feedback: a bullet's damage is recorded and logged first, then shown as
 * a tint if a sprite can be found.
 */
#include "character/weapons/SniperDamageTester.h"

#include <algorithm>

#include "character/damage/BulletDamageArgs.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SniperDamageTester);

void SniperDamageTester::TakeDamage(DamageArgs* args) {
  auto* bullet = dynamic_cast<BulletDamageArgs*>(args);
  // Damage of another kind leaves the counters and the colour untouched.
  if (!bullet) return;
  lastDamage = bullet->damage;
  ++hits;
  Log::Info(gameObject()->name + " : " + std::to_string(bullet->damage));
  engine::SpriteRenderer* s = sprite ? sprite.get() : GetComponent<engine::SpriteRenderer>();
  if (!s) return;
  // Damage 25 gives f = 0.5 and a half-red tint; 50 or more gives full red.
  const float f = std::clamp(bullet->damage / 50.0f, 0.0f, 1.0f);
  s->color = engine::Color{1, 1 - f, 1 - f, 1};
}
