/*
 * Runs the player's shoot mode between the states none and shoot. EnterShootMode spawns the
 * weapon, shares it with weaponIK and starts a slow motion whose condition is EndShootTrigger.
 * While the mode lasts, Update watches gameplay and the time limit, runs the canvas and then poses
 * the arms and the weapon. A stop request or a timeout only sets forcedShootStop; EndShootTrigger
 * acts on it by calling EndShootMode, which undoes the setup and keeps the ammunition for the next
 * entry.
 */
#include "character/weapons/SWeaponController.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/RoleHooks.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/IShootModeCanvas.h"
#include "character/weapons/SWeapon.h"
#include "character/weapons/SWeaponIK.h"
#include "character/weapons/WeaponHooks.h"
#include "core/camera/SlowmotionManager.h"
#include "core/effects/EffectsManager.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(SWeaponController);

void SWeaponController::Describe(engine::Fields<SWeaponController> f) {
  f("controller", &SWeaponController::controller)("weaponIK", &SWeaponController::weaponIK)(
      "templates", &SWeaponController::templates)("rotateSpeed", &SWeaponController::rotateSpeed);
}

// The first entry with the name wins. The result points into `templates`, so it holds only until
// that vector is changed.
const WeaponSpawnTemplate* SWeaponController::GetWeaponTemplate(const std::string& name) const {
  for (const auto& t : templates)
    if (t.weaponName == name) return &t;
  return nullptr;
}

bool SWeaponController::EnterShootMode(SController* c) {
  if (!c) return false;
  // Entering twice would spawn a second weapon and lose track of the first.
  if (state == SWeaponControllerState::shoot) return false;
  if (SPController* p = c->physicsController.get(); p && p->isGrabbing()) return false;
  // Looked up before the restart button goes, so a refusal leaves it as it was.
  const std::string name = WeaponHooks::CurrentWeaponName();
  const WeaponSpawnTemplate* entry = GetWeaponTemplate(name);
  if (!entry || !entry->weaponTemplate) {
    Log::Warning("Shoot mode refused: no weapon template for '" + name + "'");
    return false;
  }
  engine::Object* copy = engine::Object::Instantiate(entry->weaponTemplate.get());
  SWeapon* weapon = copy ? copy->GetComponent<SWeapon>() : nullptr;
  if (!weapon) {
    // Whether the template carries a weapon is known only once it is copied, so a useless copy is
    // destroyed before refusing.
    if (copy) engine::Object::Destroy(copy);
    Log::Warning("Shoot mode refused: '" + name + "' has no weapon on its template");
    return false;
  }
  // Nothing below can refuse any more, so the changes to the canvas, the state and the stickman
  // start here.
  IInGameCanvas::current()->ShowRestartButton(false);
  currentTemplate = *entry;
  state = SWeaponControllerState::shoot;
  controller = engine::Ref<SController>(c);
  forcedShootStop = false;
  currentWeapon = engine::Ref<SWeapon>(weapon);
  // The magazine carries over only to the same weapon; another one starts full.
  if (cachedWeaponAmmoState && cachedWeaponAmmoState->weaponName == weapon->weaponName) {
    // Restored before OnStickmanEquip, because ShotWeapon writes these counts to the canvas there.
    weapon->ammoCount = cachedWeaponAmmoState->ammoCount;
    weapon->maxAmmoCount = cachedWeaponAmmoState->maxAmmoCount;
    weapon->totalAmmoCount = cachedWeaponAmmoState->totalAmmoCount;
  }
  // SWeaponIK equips whatever its currentWeapon holds, so the weapon is handed over before the
  // stickman enters the mode.
  if (SWeaponIK* ik = weaponIK.get()) ik->currentWeapon = engine::Ref<SWeapon>(weapon);
  c->EnterShootMode();
  IShootModeCanvas::current()->Activate(true);
  weapon->OnStickmanEquip();
  if (SlowmotionManager* slow = SlowmotionManager::instance()) {
    slow->StopSlowmotion();
    engine::Ref<SWeaponController> self(this);
    slow->CreateSlowmotion(SlowmotionManager::SlowmotionParams(SlowmotionScale, SlowmotionIn, SlowmotionHold,
                                                               SlowmotionOut, [self] {
                                                                 // Gone with its scene: let time run again.
                                                                 return !self || self->EndShootTrigger();
                                                               }));
  }
  // The limit is kept on real time: measured on game time slowed to 0.05, 7.5 s would last up to
  // 150 s.
  shootModeExitTime = engine::Time::realtimeSinceStartup() + ShootModeTimeLimit;
  Log::Info("Shoot mode: " + name);
  return true;
}

void SWeaponController::Update() {
  if (state != SWeaponControllerState::shoot) return;
  if (!RoleHooks::isGameplay || !RoleHooks::isGameplay()) {
    // Gameplay left by a way that did not end shoot mode: end it, and the
    // slow motion's condition lets time ease back.
    forcedShootStop = true;
    EndShootMode();
    return;
  }
  // Only raises the flag; the mode goes on until the slow motion's condition is next evaluated.
  if (engine::Time::realtimeSinceStartup() > shootModeExitTime) forcedShootStop = true;
  IShootModeCanvas::current()->DoUpdate();
  // Checked again because the canvas may end the mode inside DoUpdate, leaving no weapon to pose.
  if (state != SWeaponControllerState::shoot) return;
  if (SWeaponIK* ik = weaponIK.get()) {
    ik->UpdateWeaponIK();
    ik->UpdateWeaponPosition();
  }
}

// Unscaled time keeps the turn at rotateSpeed degrees per second during slow motion. At speed 10
// and direction 1, a frame of 0.02 s adds 0.2 degrees.
void SWeaponController::RotateInput(int direction) {
  if (SWeaponIK* ik = weaponIK.get())
    ik->aimingAngle += engine::Time::unscaledDeltaTime() * static_cast<float>(direction) * rotateSpeed;
}

void SWeaponController::ShootInput() {
  SWeapon* w = currentWeapon.get();
  if (w && w->Shoot()) EffectsManager::Vibrate(engine::HapticPreset::MediumImpact);
}

// Returns true once time may run again. The flag stays set after the mode has ended, so later
// calls also return true, while EndShootMode returns at its guard.
bool SWeaponController::EndShootTrigger() {
  if (forcedShootStop) EndShootMode();
  // Ended some other way (death, restart, the level's end): time runs again too.
  return forcedShootStop || state != SWeaponControllerState::shoot;
}

void SWeaponController::EndShootMode() {
  if (state != SWeaponControllerState::shoot) return;
  // Cleared before the calls below, so that if one of them leads back here the guard stops a
  // second teardown.
  state = SWeaponControllerState::none;
  // Saved while the weapon is still referenced. If it is already gone, the previous cache is kept.
  if (SWeapon* w = currentWeapon.get())
    cachedWeaponAmmoState = WeaponAmmoState{w->weaponName, w->maxAmmoCount, w->totalAmmoCount, w->ammoCount};
  if (SWeapon* w = currentWeapon.get()) w->RemoveWeapon();
  // With no weapon set, the IK's update methods do nothing.
  if (SWeaponIK* ik = weaponIK.get()) ik->currentWeapon = {};
  currentWeapon = {};
  if (SController* c = controller.get()) c->ExitShootMode();
  IShootModeCanvas::current()->Activate(false);
  IInGameCanvas::current()->ActivateShootModeButton(true);
  IInGameCanvas::current()->ShowRestartButton(true);
  Log::Info("Shoot mode end");
}
