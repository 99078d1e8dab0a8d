#pragma once
// Fires a rocket from the muzzle; the player's rocket is followed by the
// camera and ends shoot mode.
#include "character/weapons/ShotWeapon.h"

class BazookaBullet;

class BazookaWeapon : public ShotWeapon {
 public:
  engine::Ref<BazookaBullet> bulletTemplate;
  engine::Ref<BazookaBullet> lastRocket;
  BazookaWeapon() { shotSoundName = "bazooka_shot"; }
  std::type_index GetWeaponType() const override { return typeid(BazookaWeapon); }
  static void Describe(engine::Fields<BazookaWeapon> f);

 protected:
  void ShotEffect() override;
};
