/*
 * Resolves a sniper shot as one forward ray whose sorted hits are walked one by one. For each hit
 * a second ray, cast back from the far end, finds where the bullet leaves that body, and the
 * distance between the two points decides whether the walk goes on. Damage falls with the number
 * of bodies already passed and with distance, and the inherited HitObject applies it. The trail is
 * drawn last, once its end is known.
 */
#include "character/weapons/SniperRifleWeapon.h"

#include <algorithm>

#include "core/util/GizmosHelper.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(SniperRifleWeapon);

void SniperRifleWeapon::Describe(engine::Fields<SniperRifleWeapon> f) {
  ShotWeapon::Describe(f);
  f("bulletLine", &SniperRifleWeapon::bulletLine)("penetration", &SniperRifleWeapon::penetration)(
      "penetrationLayers", &SniperRifleWeapon::penetrationLayers)("defaultMaxThickness",
                                                                   &SniperRifleWeapon::defaultMaxThickness)(
      "shotDamageVelocity", &SniperRifleWeapon::shotDamageVelocity);
}

// The first entry with the layer's name wins, so a later duplicate has no effect; unlisted layers
// get the default.
float SniperRifleWeapon::GetMaxThickness(const engine::Object* o) const {
  const std::string layer = engine::Layers::LayerToName(o->layer);
  for (const auto& p : penetrationLayers)
    if (p.layerName == layer) return p.maxThickness;
  return defaultMaxThickness;
}

// Replaces the body's velocity instead of adding to it, so its earlier motion is lost. With the
// default 40 the new speed lies between 32 and 48.
void SniperRifleWeapon::PushBody(engine::Rigidbody* rb, const engine::RaycastHit&) {
  rb->set_velocity(ShootDirection() * MRandom::Range(0.8f, 1.2f) * shotDamageVelocity);
}

void SniperRifleWeapon::ShotEffect() {
  const engine::Vec3 from = ShootOrigin(), r = ShootDirection();
  const float L = shotDistance;
  // Cleared before the ray is cast, so a miss leaves the list empty and not holding the previous
  // shot's names.
  lastProcessed.clear();
  // Nearest first: a bullet meets what is in front before what is behind.
  auto hits = engine::Physics::RaycastAll(from, r, L, shootMask, engine::QueryTriggerInteraction::Ignore);
  if (hits.empty()) {
    ShowBulletTrails({bulletLine.get()}, {from + r * L});
    return;
  }
  const engine::Vec3 far = from + r * L;
  // A penetration of 0 makes the limit 0: no body takes damage, and the trail still ends at the
  // first hit.
  const int limit = std::min<int>(penetration, static_cast<int>(hits.size()));
  engine::Vec3 end = hits.front().point;  // with nothing processed the trail stops at the first hit
  GizmosHelper* g = GizmosHelper::InstanceIfExist();
  for (int i = 0; i < limit; ++i) {
    const engine::RaycastHit& hit = hits[static_cast<size_t>(i)];
    if (!hit.collider) break;
    engine::Object* o = hit.collider->gameObject();
    Log::Info("Sniper hit " + o->name);
    const float thickness = GetMaxThickness(o);
    // Where the bullet leaves the body: a ray back from the far end.
    bool thin = false;
    engine::Vec3 exitPoint = hit.point;
    for (const auto& back : engine::Physics::RaycastAll(far, r * -1.0f, L, shootMask))
      if (back.collider == hit.collider) {
        exitPoint = back.point;
        // Squared lengths spare a root. With thickness 0.2, a body 0.15 deep passes (0.0225 <
        // 0.04) and one 0.3 deep stops the bullet (0.09).
        thin = (back.point - hit.point).sqrMagnitude() < thickness * thickness;
        break;
      }
    end = hit.point;
    lastProcessed.push_back(o->name);
    engine::Ref<engine::Collider> alive(hit.collider);
    // With penetration 4 the successive bodies take shares of 1, 0.75, 0.5 and 0.25, before the
    // distance is counted in.
    const float share = penetration > 0 ? 1 - static_cast<float>(i) / static_cast<float>(penetration) : 0;
    HitObject(hit, r, share * DistanceDamage(damage, hit.distance, L));
    if (g) {
      g->DrawSphere(far, 0.05f, engine::Color{0, 0, 1, 1}, "backHitOrigin" + std::to_string(i));
      g->DrawSphere(exitPoint, 0.05f, engine::Color{0, 1, 0, 1}, "backHit" + std::to_string(i));
      g->DrawSphere(hit.point, 0.05f, engine::Color{1, 0, 0, 1}, "hit" + std::to_string(i));
    }
    if (!thin) break;  // a thick body (or one the back ray missed) stops the bullet
  }
  ShowBulletTrails({bulletLine.get()}, {end});
}
