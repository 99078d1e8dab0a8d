#pragma once
// One instant ray per shot, its damage falling off with distance.
#include "character/weapons/ShotWeapon.h"

class RifleWeapon : public ShotWeapon {
 public:
  engine::Ref<engine::LineRenderer> bulletLine;
  std::type_index GetWeaponType() const override { return typeid(RifleWeapon); }
  static void Describe(engine::Fields<RifleWeapon> f);

 protected:
  void ShotEffect() override;
};
