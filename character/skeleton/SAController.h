#pragma once
// The animated half of a stickman: 14 limb transforms under one root, the
// animator that plays its clips, its IK and its authored poses. Visible
// while the figure stands on a stage; hidden (and still animating) as the
// pose the ragdoll chases in flight.
#include <string>
#include <vector>

#include "core/seams/ISLimbsHolder.h"
#include "character/skeleton/SAState.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine
class SAnimationLimb;
class SAIKController;
class SAnimationCallbacks;
class OutfitItem;
class Weapon;

class SAController : public engine::Component, public ISLimbsHolder {
 public:
  std::vector<engine::Ref<SAnimationLimb>> animationLimbs;
  engine::Ref<engine::Animator> anim;
  std::vector<SAState> animationStates;
  std::vector<engine::Ref<engine::SpriteRenderer>> allGraphics;
  engine::Ref<SAIKController> ikController;
  engine::Ref<SAnimationCallbacks> animationCallbacks;
  engine::Ref<engine::Transform> animationObjectTransform;
  ISLimbsHolder::ItemList currentModelEquipedItems;
  engine::Ref<Weapon> currentModelWeapon;
  std::string currentAppliedPoseName;

  // Animator state and parameter names used by code.
  static constexpr const char* kStandingIdle = "standing_idle";
  static constexpr const char* kRun = "run";
  static constexpr const char* kRunSpeed = "RunSpeed";
  static constexpr const char* kJumpBlend = "jump_from_position_blend";
  static constexpr const char* kJumpDirection = "JumpFromPositionDirection";
  static constexpr const char* kClimbLadder = "climb_ladder_0";
  static constexpr const char* kLadderClimbSpeed = "LadderClimbSpeed";

  std::vector<ISLimb*> GetLimbs() const override;
  void SetCurrentEquipedItems(const ItemList& items) override { currentModelEquipedItems = items; }
  std::vector<engine::Transform*> GetGraphicsAnchors() const override { return {}; }
  ItemList GetCurrentEquipedItems() const override { return currentModelEquipedItems; }

  void Initialize();
  // The skeleton's root, which stages and blends place and turn.
  engine::Transform* rootTransform() const {
    return animationObjectTransform ? animationObjectTransform.get() : transform();
  }
  // Sets each listed limb's local rotation; a missing pose or limb name is
  // logged and skipped.
  void LoadAnimationState(const SAState* s);
  const SAState* GetState(const std::string& stateName) const;
  int GetAStateID(const std::string& stateName) const;
  // Authoring: the current pose as a new state named "NewState".
  SAState GetCurrentAnimationState() const;
  void ShowAllGraphics(bool show);

  void PlayStunt(const std::string& stuntName);
  void PlayStunt(const std::string& stuntName, float transitionDuration);
  void PlayRunIdleAnimation();
  void PlayJumpIdleAnimation();
  void PlayRunAnimation(float speedPercent);
  void PlayLadderClimbAnimation();
  void PlayJumpAnimation(float localJumpAngle);

  // "RunSpeed" for a speed share 0..1: 4 to 7.
  static float RunSpeedFor(float speedPercent);
  // "JumpFromPositionDirection" for a take-off angle in degrees.
  static float JumpDirectionFor(float localJumpAngle);

  static void Describe(engine::Fields<SAController> f);

 private:
  void EnableAnimator();
};
