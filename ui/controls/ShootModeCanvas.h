#pragma once
// Controls of shoot mode: fire, rotate left and right, and the ammo count.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/controls/UIButton.h"

class ShootModeCanvas : public engine::Component {
 public:
  static inline ShootModeCanvas* instance = nullptr;
  engine::Ref<UIButton> shootInputButton;
  engine::Ref<UIButton> rotateLeftButton;
  engine::Ref<UIButton> rotateRightButton;
  engine::Ref<engine::Text> ammoText;

  // Run by the weapon controller every frame of shoot mode during gameplay.
  void DoUpdate();
  void StopShooting();
  // `ownedByPlayer`: the weapon's current controller is the player's.
  void SetAmmoCount(int ammo, int leftAmmo, bool ownedByPlayer);
  void SetAmmoCount(int ammo);
  void SetReloading(bool reloading);
  void OnDestroy() override;

  static void Describe(engine::Fields<ShootModeCanvas> f) {
    f("shootInputButton", &ShootModeCanvas::shootInputButton)("rotateLeftButton", &ShootModeCanvas::rotateLeftButton)(
        "rotateRightButton", &ShootModeCanvas::rotateRightButton)("ammoText", &ShootModeCanvas::ammoText);
  }
};
