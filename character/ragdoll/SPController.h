#pragma once
// The ragdoll half of a stickman: 14 hinged bodies in the x-y plane. Sets
// up hinge limits, orientation, masses and stiffness, applies the rotate
// torque and the upright stabilisation, and lets the hands grab.
#include <string>
#include <vector>

#include "character/ragdoll/ControllTorqueType.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/GrabSettings.h"
#include "core/seams/ISLimbsHolder.h"
#include "character/ragdoll/JointParamsPreset.h"
#include "character/ragdoll/JointsParamsState.h"
#include "character/control/JumpArgs.h"
#include "character/ragdoll/PInitSettings.h"
#include "character/control/RunJumpArgs.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Rigidbody;
class Collider;
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine
class SPhysicsLimb;
class SController;
class OutfitItem;
class Weapon;

class SPController : public engine::Component, public ISLimbsHolder {
 public:
  std::vector<engine::Ref<SPhysicsLimb>> physicsLimbs;
  PInitSettings initializationSettings;
  float runJumpForce = 15, jumpForce = 15, dismountJumpForce = 10;
  std::vector<engine::Ref<engine::SpriteRenderer>> allGraphics;
  std::vector<engine::Ref<engine::ParticleSystem>> fireParticles;
  std::vector<engine::Ref<SPhysicsLimb>> torqueControllLimbs;
  float groundTorque = 100, airTorque = 100, hangingTorque = 100;
  std::vector<engine::Ref<engine::Rigidbody>> stabilizationLimbs;
  float stabilizationTorque = 1;
  int groundedLayerMask = 0;
  std::vector<GrabLimb> grabLimbs;
  GrabSettings grabSettings;
  bool lastCanGrabState = false;
  float lastUngrabButtonCheck = 0;
  ISLimbsHolder::ItemList currentModelEquipedItems;
  engine::Ref<Weapon> currentModelEquipedWeapon;
  JointsParamsState jointParamsState = JointsParamsState::strong_2_joint;
  std::vector<JointParamsPreset> paramsPresets;
  float torque = 0;

  // ISLimbsHolder
  std::vector<ISLimb*> GetLimbs() const override;
  void SetCurrentEquipedItems(const ItemList& items) override { currentModelEquipedItems = items; }
  std::vector<engine::Transform*> GetGraphicsAnchors() const override { return {}; }
  ItemList GetCurrentEquipedItems() const override { return currentModelEquipedItems; }

  void InitializePhysics(PInitSettings s);
  void SetJointParams(JointsParamsState state);
  void SwitchOrientation(SOrientation o);
  // Target angle (degrees) of every child limb's hinge spring, by table index.
  void SetJointsSpringAngles(const float* angles, int count);
  void SetJointsSpringAngles(const std::vector<float>& angles) {
    SetJointsSpringAngles(angles.data(), static_cast<int>(angles.size()));
  }
  void ApplyControllTorque(int direction, ControllTorqueType type);
  void ApplyControllTorque(float t) { torque = t; }
  void SetTorque(float t) { torque = t; }

  bool isGrabbing() const;
  // Some hand holds `t` or an object below it.
  bool IsHolding(const engine::Transform* t) const;
  // The ragdoll a hand belongs to; null for a hand without a body.
  static SPController* OwnerOf(const GrabLimb& hand);
  int GetGroundedLimbsCount() const;
  bool isGrounded() const;
  engine::Vec3 GetMiddleGrabPoint() const;

  void StepGrab();
  void Ungrab(bool unused = false);
  void UngrabZipline();
  void StabilizeStickman();
  void ClearGrab();

  void SetBurning(bool enable);
  void EnableInterpolation(bool enable);
  void ShowAllGraphics(bool show);
  template <typename F>
  void LimbsRbAction(F&& action);
  void EnableCollisonWith(const std::vector<engine::Collider*>& colliders, bool enable);
  void InitalizeAfterOneTick();

  // ---- launches off a stage ----
  // Snaps onto the controller's animated pose, every limb dynamic and still.
  void RunJumpAlignToAnimation(SController* c);
  void AddRunJumpForce(const RunJumpArgs& a);
  void AddJumpForce(const JumpArgs& a);
  void AddLadderJumpForce(const JumpArgs& a);
  // Every limb's velocity = ladderVelocity * 50; kinematic flag and spin untouched.
  void AddLadderJumpForce(const engine::Vec3& ladderVelocity);
  void VehicleDismountJump(float angle, float vehicleVelocity, float vehicleDismountForce);
  // Unit vector (cos, sin, 0) of an angle in degrees.
  static engine::Vec3 Dir(float degrees);

  // The stickman this ragdoll belongs to (on the same object), if any.
  SController* owner() const;
  // Every limb's anti-tunnelling start point moved to where the limb is now.
  void ResetDontGoThroughThings();

  void FixedUpdate() override;
  static void Describe(engine::Fields<SPController> f);

 private:
  void TryGrab(GrabLimb& hand, float now);
  void NotifyUngrab(GrabLimb& hand);
  bool IsPlayersRagdoll() const;
  void SetUngrabButton(bool show);
  engine::Routine AfterOneTick();
  // Every limb dynamic at once, with a random spin and velocity v.
  void Launch(const engine::Vec3& v);
  bool selfCollisionOff_ = false;
  // Scratch lists kept between steps so grabbing allocates nothing.
  std::vector<engine::Collider*> found_;
};

#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/physics/Rigidbody.h"

template <typename F>
void SPController::LimbsRbAction(F&& action) {
  for (auto& l : physicsLimbs)
    if (l && l->rb) action(l->rb.get());
}
