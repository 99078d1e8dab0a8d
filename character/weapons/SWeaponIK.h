#pragma once
// Turns the player's aim into the arm IK targets and the weapon's pose about
// the arms root of the animated skeleton.
#include <map>

#include "character/weapons/WeaponTypes.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SController;
class SWeapon;
class SAIKController;

class SWeaponIK : public engine::Component {
 public:
  engine::Ref<SController> controller;
  engine::Ref<engine::Transform> armsIKRoot;
  engine::Ref<SWeapon> currentWeapon;
  float aimingAngle = -90;

  void EnterShootMode();
  void UpdateWeaponIK();
  void UpdateWeaponPosition();
  void RotateAim(float value) { aimingAngle += value; }
  // The signed angle (degrees) from the root's right axis to where the two
  // weapon arms' targets point together; 0 when either is too short.
  static float StartingAim(const engine::Transform* root, const std::vector<engine::Vec3>& targets);

  static void Describe(engine::Fields<SWeaponIK> f);
};

// The arm targets and weapon pose for an aim about a root; shared with the
// enemies' weapon brain.
struct WeaponPose {
  static std::map<std::string, engine::Vec3> IKTargets(const WeaponPlacement& p, float aimingAngle);
  static void Place(SWeapon* w, const engine::Transform* root, float aimingAngle);
  // The hands' targets put about `root`, in the world.
  static void AimArms(SAIKController* ik, const WeaponPlacement& p, const engine::Transform* root, float aimingAngle);
};
