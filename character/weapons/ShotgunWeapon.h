#pragma once
// A fan of pellets sharing the damage, and a push back on the shooter unless
// it already flies back fast enough.
#include "character/weapons/ShotWeapon.h"

namespace engine {
class ParticleSystem;
}

class ShotgunWeapon : public ShotWeapon {
 public:
  int bulletsSplitCount = 4;
  float shootArcAngle = 10;
  float maxPlayerKickbackVelocity = 10;
  std::vector<engine::Ref<engine::LineRenderer>> bulletLines;
  bool useShootParticleInsteadOfLines = false;
  engine::Ref<engine::ParticleSystem> shootParticle;
  engine::Vec2 reloadVolume{0.03f, 0.06f};

  // The pellet's turn off the muzzle's axis, degrees; one pellet flies straight.
  float PelletAngle(int i) const;
  std::type_index GetWeaponType() const override { return typeid(ShotgunWeapon); }
  static void Describe(engine::Fields<ShotgunWeapon> f);

 protected:
  void ShotEffect() override;
};
