#pragma once
// The one component that stands for a whole stickman: it owns the animated
// skeleton and the ragdoll and what moves between them, carries the state
// and health, and is how stages, weapons, equipment, UI and roles act on the
// figure. Serves the player, every enemy and the menu preview figures.
#include <string>
#include <utility>
#include <vector>

#include "character/damage/DamageArgs.h"
#include "character/damage/DamageBehaviourSettings.h"
#include "character/ragdoll/JointsParamsState.h"
#include "character/control/JumpArgs.h"
#include "character/ragdoll/LimbCollisionInfo.h"
#include "character/ragdoll/PInitSettings.h"
#include "character/control/RunJumpArgs.h"
#include "character/control/SCState.h"
#include "character/control/SCondition.h"
#include "character/control/SEvent.h"
#include "character/ragdoll/SPControllerSettings.h"
#include "character/skeleton/StickModel.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace engine {
class ConfigurableJoint;
class Collider;
}  // namespace engine
class SAController;
class SPController;
class SActiveAnimation;
class SALerp;
class SAIKController;
class SPhysicsLimb;
class ISpecialEquipmentHolder;
class Weapon;
class EquipmentPlayerHolder;

class SController : public engine::Component {
 public:
  engine::Ref<SAController> animationController;
  engine::Ref<SPController> physicsController;
  engine::Ref<SActiveAnimation> activeAnimation;
  engine::Ref<SALerp> lerpController;  // none on enemies
  engine::Ref<SAIKController> ikController;
  engine::Ref<ISpecialEquipmentHolder> specialEquipmentHolder;  // none on enemies
  engine::Ref<EquipmentPlayerHolder> equipmentHolder;
  SCState controllerState = SCState::none;
  PInitSettings currentInitSettings;
  SPControllerSettings physicsControllerSettings;
  DamageBehaviourSettings dbs;
  engine::Color hitColor{1, 0.2f, 0.2f, 1};
  engine::Ref<engine::Object> healthbar;
  float maxHealth = 100;
  float _health = 100;
  SCondition condition = SCondition::alive;
  bool changeParamsStateAccordingToHealth = true;
  JointsParamsState currentParamsState = JointsParamsState::strong_2_joint;
  float massModifier = 0.5f;
  int torqueInput = 0;
  int currentSAState = 0;
  SEvent<> OnDieEvent;
  SEvent<const LimbCollisionInfo&> OnLimbCollisionEvent;
  SEvent<SPhysicsLimb*, DamageArgs*> OnLimbDamageEvent;
  SEvent<float, float> OnHealthChangedEvent;
  float stopBurnTime = 0;
  bool isBurning = false;
  float lastFireTickTime = 0, lastFireScreamTime = 0;
  engine::Ref<engine::ConfigurableJoint> ziplineJoint;
  JumpArgs cachedJumpArgs, cachedLadderJumpArgs;
  // Raised with the name of each part of the physics step as it runs.
  SEvent<const char*> OnPhysicsStepPart;

  // ---- initialisation ----
  void InitializeWithSettings(PInitSettings settings);
  void InitializeDefaultWithPose(const std::string& poseName);
  void InitializeForVehicle(const std::string& poseName);

  // ---- switches ----
  void EnableSPhysicsObject(bool enable);
  void EnableSAnimationObject(bool enable);
  void ShowSAnimationObjectGraphics(bool show);
  void ShowSPhysicsObjectGraphics(bool show);

  // ---- stage entry, launches and shoot mode ----
  // Any stage component; its type name goes to the log.
  void OnEnterStage(const engine::Component* stage);
  void OnExitStage();
  void ShowWeapon(StickModel model);
  void PerformRunJump(RunJumpArgs a);
  // The take-off clip plays; its final event calls PerformJumpCallback.
  void PerformJump(JumpArgs a);
  void PerformJumpCallback();
  void PerformLadderJump(JumpArgs a);
  void LadderClimbInput(float input);
  void LadderForcedDrop(engine::Vec3 ladderVelocity);
  void VehicleDismount(float vehicleVelocity, float angle, float vehicleDismountForce);
  void EnterShootMode();
  void ExitShootMode();
  // Shoot mode: the animated figure copies the ragdoll but for the aiming arms.
  void ShootModeUpdate();
  // Take-off angle of a standing jump relative to the stage's tilt, in [0, 360).
  static float JumpAnimationAngle(const JumpArgs& a);
  static constexpr const char* kFlightPose = "stunt_stretch_0";
  static constexpr float kInterpolationDelay = 0.075f;
  std::pair<engine::Transform*, engine::Transform*> GetZoneTrackers() const;

  // ---- input and actions ----
  void SetTorqueInput(int dir) { torqueInput = dir; }
  void ApplyTorque(int direction);
  void PlayStunt(const std::string& name, float transitionTime);
  void PlayStuntHard(const std::string& name);
  void Ungrab();

  // ---- preview weapon ----
  void UpdatePreviewWeapon();
  void ClearPreviewWeapon();
  // Copies of the template on both skeletons: shown on the animated one.
  void SetPreviewWeapon(Weapon* weaponTemplate);
  void MovePreviewWeaponTo(StickModel) {}
  static void ApplyWeaponToLimb(Weapon* weapon, engine::Transform* t);

  // ---- health ----
  float health() const { return _health; }
  void set_health(float value);
  float healthPercent() const;
  void SetMaxHealth(float m) {
    maxHealth = m;
    _health = m;
  }
  // The player's blood screen for a hit of `damage`.
  void TakeDamageScreenEffect(float damage);
  // Game seconds; while burning only the stop time moves.
  void SetBurning(float duration);
  void StopBurning();
  // Once: limp, out of the living's collisions, announced by OnDieEvent.
  void Die();
  static constexpr float kBurnTickTime = 0.2f;
  static constexpr float kBurnTickDamage = 3;

  // ---- limb events ----
  void OnLimbCollision(const LimbCollisionInfo& info);
  void OnLimbTriggerEnter(SPhysicsLimb* limb, engine::Collider* collider);
  void OnLimbGetDamage(SPhysicsLimb* limb, DamageArgs* args);

  // The player's rotate input from the keyboard axis: nearest integer,
  // halves to even (0.5 gives 0, 1.5 gives 2).
  static int RoundAxis(float value);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<SController> f);

 private:
  void InitializeEvents();
  void UnwireEvents();
  void BurnUpdate();
  void BurnTick();
  void PlayFireScream();
  bool IsPlayerOwned() const;
  void ApplyParamsState(JointsParamsState state);
  void LinkParts();
  void TrackWithCamera(bool ragdoll);
  void ResetAnimatedRootRotation();
  void IKOff();
  engine::RoutineHandle interpolationOn_;
  struct Wiring {
    engine::Ref<SPhysicsLimb> limb;
    int collision = 0, trigger = 0, damage = 0;
  };
  std::vector<Wiring> wired_;
};
