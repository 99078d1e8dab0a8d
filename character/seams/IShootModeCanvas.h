#pragma once
// What the player's weapon controller needs of the shoot-mode controls: show
// or hide them, pull their input once a frame and write the ammunition line.
// The canvas hub registers itself; until it does the stand-in below keeps the
// state and draws nothing.
#include <string>

class IShootModeCanvas {
 public:
  virtual ~IShootModeCanvas() = default;
  virtual void Activate(bool activate) = 0;
  // Fires and turns through the stage controls.
  virtual void DoUpdate() = 0;
  // Only for the player's weapon (`ownedByPlayer`).
  virtual void SetAmmoCount(int ammo, int leftAmmo, bool ownedByPlayer) = 0;
  virtual void SetReloading(bool reloading) = 0;

  // Never null.
  static IShootModeCanvas* current();
  static void Register(IShootModeCanvas* canvas);
  static void Unregister(IShootModeCanvas* canvas);
};

class ShootModeCanvasStandIn : public IShootModeCanvas {
 public:
  void Activate(bool activate) override { active = activate; }
  void DoUpdate() override { ++updates; }
  void SetAmmoCount(int ammo, int leftAmmo, bool ownedByPlayer) override {
    if (ownedByPlayer) text = std::to_string(ammo) + "/" + std::to_string(leftAmmo);
  }
  void SetReloading(bool reloading) override { text = reloading ? "Reloading..." : ""; }
  bool active = false;
  int updates = 0;
  std::string text;
  static ShootModeCanvasStandIn& Shared();
};
