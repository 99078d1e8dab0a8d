#pragma once
// The player's shoot mode: a short slow-motion spell in which the stickman
// stands on its animated skeleton, the arms hold the stored weapon by IK, two
// buttons turn the aim and a third fires. It ends on the stop button, after
// 7.5 s of real time, or when the player dies, restarts, leaves or the level
// ends; every end goes through EndShootMode.
#include <optional>
#include <string>
#include <vector>

#include "character/weapons/WeaponTypes.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SController;
class SWeapon;
class SWeaponIK;

class SWeaponController : public engine::Component {
 public:
  static constexpr float ShootModeTimeLimit = 7.5f;
  static constexpr float SlowmotionScale = 0.05f;
  static constexpr float SlowmotionIn = 0.5f, SlowmotionHold = 6, SlowmotionOut = 0.5f;

  SWeaponControllerState state = SWeaponControllerState::none;
  engine::Ref<SController> controller;
  engine::Ref<SWeaponIK> weaponIK;
  engine::Ref<SWeapon> currentWeapon;
  std::vector<WeaponSpawnTemplate> templates;
  std::optional<WeaponSpawnTemplate> currentTemplate;
  float rotateSpeed = 10;
  bool forcedShootStop = false;
  float shootModeExitTime = 0;
  std::optional<WeaponAmmoState> cachedWeaponAmmoState;

  bool EnterShootMode(SController* c);
  void EndShootMode();
  bool EndShootTrigger();
  void RotateInput(int direction);
  void ShootInput();
  void StopShooting() { forcedShootStop = true; }
  const WeaponSpawnTemplate* GetWeaponTemplate(const std::string& name) const;

  void Update() override;
  static void Describe(engine::Fields<SWeaponController> f);
};
