#pragma once
// The enemy's role on a stickman: its damage settings, health scaled by the
// level, random outfit, physics layers, lighter limbs and weapon, and its
// death announcement with a camera glance when it dies far from the player.
#include <vector>

#include "character/ragdoll/LimbCollisionInfo.h"
#include "character/ragdoll/PInitSettings.h"
#include "character/roles/OutfitItemCache.h"
#include "character/roles/OutfitItemsPreset.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SController;
class SPlayer;
class SPhysicsLimb;
class DamageArgs;
class EnemyWeaponController;

class SEnemy : public engine::Component {
 public:
  // x-y distance between the spines beyond which a death draws the camera.
  static constexpr float kDeathCameraDistance = 20;

  PInitSettings startSettings;
  engine::Ref<SController> controller;
  engine::Ref<SPlayer> player;
  int dontGoThroughThingsMask = 0;
  int grabMask = 0;
  OutfitItemsPreset currentPreset;
  std::vector<OutfitItemCache> itemsCache;
  bool useRandomOutfit = false;
  engine::Ref<engine::Object> newYearHat;

  // Drops the player-only parts, wires the handlers and initialises the enemy.
  void ConfigureEnemy();
  void HandleEvents();
  void EnemyControllerInitialize(PInitSettings settings);
  void OnDeath();
  EnemyWeaponController* weaponController() const;
  void OnLimbCollision(const LimbCollisionInfo& info) { (void)info; }
  void OnLimbDamage(SPhysicsLimb* limb, DamageArgs* args) {
    (void)limb;
    (void)args;
  }

  void OnDestroy() override;
  static void Describe(engine::Fields<SEnemy> f);

 private:
  void DeathCamera();
  void UnwireEvents();
  engine::Ref<SController> wired_;
  int dieId_ = 0, collisionId_ = 0, damageId_ = 0;
};
