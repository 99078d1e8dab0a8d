#pragma once
// The stickman template with its weapons, the stored weapon choice in the
// real settings store, and the slow motion and gameplay a shoot mode needs.
#include <string>

#include "../RoleScene.h"
#include "character/seams/IShootModeCanvas.h"
#include "character/weapons/SWeapon.h"
#include "character/weapons/SWeaponController.h"
#include "character/weapons/SWeaponIK.h"
#include "character/weapons/WeaponHooks.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace weapon_test {

using namespace role_test;

struct WeaponScene : RoleScene {
  bool gameplay = true;
  WeaponScene() {
    WeaponHooks::currentWeaponName = [] { return engine::Settings::GetString("current-weapon-unit", "none"); };
    RoleHooks::isGameplay = [this] { return gameplay; };
    SlowmotionManager::instance();
  }
  ~WeaponScene() { WeaponHooks::currentWeaponName = nullptr; }

  void Seed(const std::string& weapon) { engine::Settings::SetString("current-weapon-unit", weapon); }
  ShootModeCanvasStandIn& shootCanvas() { return ShootModeCanvasStandIn::Shared(); }
  static SWeaponController* Controller(SPlayer* p) { return p->weaponController(); }
  // A ready player in flight on the ragdoll.
  SPlayer* FlyingPlayer(engine::Vec3 at = {0, 5, 0}) {
    SPlayer* p = Player(at);
    if (p) {
      p->controller->controllerState = SCState::physics;
      p->controller->EnableSPhysicsObject(true);
    }
    return p;
  }
  // A weapon from its template, alone in the scene.
  template <typename W>
  W* Loose(const char* templateName, engine::Vec3 at = {0, 0, 0}) {
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate(templateName), at,
                                                    engine::Quat::identity());
    return o ? o->GetComponent<W>() : nullptr;
  }
};

}  // namespace weapon_test
