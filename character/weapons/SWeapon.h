#pragma once
// A weapon held in a stickman's two hands: the grip anchors, the posed body
// and muzzle, the rest and recoil placements and the real-time recoil that
// blends between them.
#include <typeindex>

#include "character/weapons/Weapon.h"

class SController;

class SWeapon : public Weapon {
 public:
  engine::Ref<engine::Transform> lArmAnchor, rArmAnchor;
  engine::Ref<engine::Transform> weaponT;
  engine::Ref<engine::Transform> shootPoint;
  WeaponPlacement currentPlacement, defaultPlacement, kickbackPlacement;
  float kickBackDuration = 0.005f;
  engine::Ref<SController> currentController;
  float aimingRotationOffset = 0;

  float kickBackProgress() const { return kickBackProgress_; }
  void set_kickBackProgress(float p) { kickBackProgress_ = p; }
  bool kickBackPlaying() const { return kickBackStart_ >= 0; }

  bool Shoot() override;
  void Update() override;
  virtual void OnStickmanEquip() {}
  virtual void RemoveWeapon();
  virtual std::type_index GetWeaponType() const { return typeid(*this); }

  void EquipOnStickman(SController* s);
  void PlayKickBack(float duration = 0);
  void LerpKickBackPlacement(float progress);
  const std::vector<WeaponLimbIKAnchor>& GetAnchors() const { return currentPlacement.ikAnchors; }
  // The muzzle's firing direction and where it is.
  engine::Vec3 ShootDirection() const;
  engine::Vec3 ShootOrigin() const;
  // The holder is the level's player.
  bool HeldByPlayer() const;

  // Authoring: the hands' anchors and the body's pose into `target`.
  void GetAnchorsFromController(WeaponPlacement& target);
  void LoadPlacement(const WeaponPlacement& p);

  static void Describe(engine::Fields<SWeapon> f);

 private:
  // Advances the recoil on real time; past its end it rests on the rest pose.
  void StepKickBack();
  float kickBackProgress_ = 0;
  float kickBackStart_ = -1;
};
