/*
 * Fires one ray per shot from the base class's muzzle pose, damages what it hits and draws the
 * trail to the hit point or to full range.
 */
#include "character/weapons/RifleWeapon.h"

#include "engine/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(RifleWeapon);

void RifleWeapon::Describe(engine::Fields<RifleWeapon> f) {
  ShotWeapon::Describe(f);
  f("bulletLine", &RifleWeapon::bulletLine);
}

void RifleWeapon::ShotEffect() {
  const engine::Vec3 from = ShootOrigin(), dir = ShootDirection();
  engine::RaycastHit hit;
  engine::Vec3 end = from + dir * shotDistance;
  // Trigger colliders are ignored, so they neither stop the bullet nor shorten its trail.
  if (engine::Physics::Raycast(from, dir, hit, shotDistance, shootMask, engine::QueryTriggerInteraction::Ignore)) {
    end = hit.point;
    HitObject(hit, dir, DistanceDamage(damage, hit.distance, shotDistance));
  }
  ShowBulletTrails({bulletLine.get()}, {end});
}
