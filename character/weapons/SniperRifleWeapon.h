#pragma once
// A ray that passes through thin bodies: hits are walked nearest first up to
// `penetration`, each thinner than its layer allows letting the bullet on,
// the first thick one stopping it after taking its share.
#include "character/weapons/ShotWeapon.h"

class SniperRifleWeapon : public ShotWeapon {
 public:
  engine::Ref<engine::LineRenderer> bulletLine;
  int penetration = 0;
  std::vector<LayerPenetration> penetrationLayers;
  float defaultMaxThickness = 0.2f;
  float shotDamageVelocity = 40;

  SniperRifleWeapon() {
    shotTrailTime = 0.025f;
    shotDistance = 50;
    damage = 200;
    damageReductionPercent = -0.5f;
    shotSoundName = "sniper_shot";
  }
  float GetMaxThickness(const engine::Object* o) const;
  // Hits processed by the last shot, in order, and where its trail ended.
  std::vector<std::string> lastProcessed;
  std::type_index GetWeaponType() const override { return typeid(SniperRifleWeapon); }
  static void Describe(engine::Fields<SniperRifleWeapon> f);

 protected:
  void ShotEffect() override;
  void PushBody(engine::Rigidbody* rb, const engine::RaycastHit& hit) override;
};
