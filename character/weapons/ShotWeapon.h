#pragma once
// What the rifle, shotgun, sniper rifle and bazooka share: a shot's range,
// damage and fall-off, its mask and sounds, the ammunition text of the
// player's shoot mode and the bullet trails that run on real time.
#include <string>
#include <vector>

#include "character/weapons/SWeapon.h"
#include "engine/Routine.h"

namespace engine {
class LineRenderer;
struct RaycastHit;
}  // namespace engine

class ShotWeapon : public SWeapon {
 public:
  float shotTrailTime = 0.5f;
  float shotDistance = 15;
  float damage = 10;
  float damageReductionPercent = 0.5f;
  int shootMask = ~0;
  std::string shotSoundName = "rifle_shot";
  std::string reloadSoundName = "rifle_reload";
  std::string noAmmoSoundName = "dry_fire";
  engine::Vec2 shotVolume{0.03f, 0.06f};
  engine::Vec2 shotPitch{0.7f, 1};
  engine::RoutineHandle trail;
  // Trail lines of the last shot and their end points (for tests and the picture).
  std::vector<engine::Vec3> lastShotEnds;
  int trailsShown = 0;

  bool Shoot() override;
  void OnStickmanEquip() override;

  void PlayShotSound();
  void PlayReloadSound();
  void PlayNoAmmoSound();
  void OnReloadStartEvent();
  void OnReloadEndEvent();
  void WriteAmmoText();
  // Damage after the fall-off at distance d along a ray of length `range`.
  float DistanceDamage(float base, float d, float range) const;
  // A hit's damage record to its damageable part; then the push.
  void HitObject(const engine::RaycastHit& hit, const engine::Vec3& direction, float dmg);

  static void Describe(engine::Fields<ShotWeapon> f);

 protected:
  // The weapon's own effect of a shot the base let happen.
  virtual void ShotEffect() {}
  void ShowBulletTrails(const std::vector<engine::LineRenderer*>& lines, const std::vector<engine::Vec3>& ends);
  // What the ray hit also gets: a push (rifle, shotgun) or a velocity (sniper).
  virtual void PushBody(engine::Rigidbody* rb, const engine::RaycastHit& hit);

 private:
  engine::Routine AnimateBulletLines(std::vector<engine::Ref<engine::LineRenderer>> lines, engine::Vec3 origin,
                                     std::vector<engine::Vec3> ends, float total);
  int reloadStartId_ = 0, reloadEndId_ = 0;
};
