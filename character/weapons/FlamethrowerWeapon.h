#pragma once
// Burns while held in the player's shoot mode: its fire area, flames and
// roar come on at equip and go at removal. Shots only count ammunition.
#include <vector>

#include "character/weapons/SWeapon.h"

namespace engine {
class ParticleSystem;
class AudioSource;
}  // namespace engine
class FireArea;

class FlamethrowerWeapon : public SWeapon {
 public:
  engine::Ref<FireArea> fireArea;
  std::vector<engine::Ref<engine::ParticleSystem>> fireParticles;
  engine::Ref<engine::AudioSource> fireSound;

  void OnStickmanEquip() override;
  void RemoveWeapon() override;
  void Awake() override;
  std::type_index GetWeaponType() const override { return typeid(FlamethrowerWeapon); }
  static void Describe(engine::Fields<FlamethrowerWeapon> f);

 private:
  void Burn(bool on);
};
