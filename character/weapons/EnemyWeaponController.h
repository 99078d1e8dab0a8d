#pragma once
// The weapon brain of an armed enemy: a real weapon welded to both forearms,
// the body kept upright by torques, the aim turned toward the player's best
// visible limb through the hidden animated skeleton's arm IK, and a shot
// when the muzzle points at it. It measures where the weapon really points
// and corrects.
#include <array>
#include <vector>

#include "character/weapons/WeaponTypes.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class FixedJoint;
class Rigidbody;
}  // namespace engine
class SEnemy;
class SController;
class SPController;
class SAController;
class SWeapon;
class EnemyDeathEvent;

class EnemyWeaponController : public engine::Component {
 public:
  static inline float enemyWeaponTimingsMultiplier = 2;
  static constexpr int UnlimitedReserve = 2147483647;

  engine::Ref<SEnemy> enemy;
  engine::Ref<SController> controller;
  engine::Ref<SPController> p;
  engine::Ref<SAController> a;
  engine::Ref<SWeapon> currentWeapon;
  WeaponSpawnTemplate currentSpawnTemplate;
  float minAimAngle = -200, maxAimAngle = 30;
  float aimingSpeed = 5;
  float minAbleToShootAngle = 7.5f;
  int weaponTargetShotMask = 0;
  int weaponMask = 0;
  float aimingAngle = 0;
  float trackTargetStartDelay = 0.5f;
  float equipWeaponTime = 0;
  engine::Ref<engine::Transform> animationArmsIKRoot;
  engine::Ref<engine::Transform> physicsArmsIKRoot;
  std::vector<engine::Ref<engine::Rigidbody>> stabilizationLimbs;
  float torqueAcceleration = 1;
  engine::Ref<engine::Transform> target;
  engine::Ref<SController> targetController;
  std::vector<AimLimb> currentPhysicsAimLimbs, currentAnimationAimLimbs;
  engine::Vec3 targetPosition{0, 0, 0};
  bool followTargetSuccess = false;
  float attackRadius = 10;
  EnemyWeapnControllerState weaponControllerState = EnemyWeapnControllerState::none;
  float defaultNoTrackAimAngle = 180;
  float rightNoTrackAimAngle = 0;
  std::vector<engine::Ref<engine::FixedJoint>> weaponConnectionJoints;

  void Initialize(SEnemy* e);
  // With no entry: the authored one, unless it names no weapon.
  void EquipWeapon(const WeaponSpawnTemplate* entry);
  void EquipWeapon(engine::Object* weaponTemplate);
  void ConfigureWeaponForEnemy(SWeapon* weapon);
  void UpdateWeaponControllerState();
  void UpdateTargetPosition();
  engine::Vec3 GetBestAimPoint(const std::vector<AimLimb>& aimLimbs);
  void AimTarget();
  void UpdateWeaponIK();
  void UpdateWeaponPosition();
  void StabilizeStickman();
  // The stabilised body's axis that points up while standing, in its own frame.
  engine::Vec3 StandingUp(size_t i) const { return i < standingUp_.size() ? standingUp_[i] : engine::Vec3::up(); }
  void RotateAim(float value);
  void OnEnemyDeath(const EnemyDeathEvent& e);
  bool leftFacing() const;

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<EnemyWeaponController> f);

 private:
  void Weld();
  engine::Vec3 RootPosition() const;
  engine::Vec3 IdlePoint() const;
  // +1 when a growing aim turns the hands counter-clockwise on screen.
  float AimSense() const;
  bool listening_ = false;
  std::vector<engine::Vec3> standingUp_;  // per stabilised body, in its own frame
};
