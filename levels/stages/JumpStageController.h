#pragma once
// The jump stage: the player stands at a point and charges the jump button
// while an arrow shows the aim; the release jumps from standing at an angle
// between the stage's two limits.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "levels/stages/StageController.h"

class StageFlag;

class JumpStageController : public StageController {
 public:
  // The jump stage loaded last.
  static inline JumpStageController* instance = nullptr;

  // Scaled seconds after the jump before the aim arrow fades out.
  static constexpr float ArrowHideDelay = 2;

  // Where the player stands; its right axis is the stage direction.
  engine::Ref<engine::Transform> playerInitializationPoint;
  engine::Ref<engine::Object> arrow;
  float minAngle = -45;
  float maxAngle = 80;
  float jumpForceModifier = 1;
  float jumpAngle = 0;
  bool angleIsGlobal = false;
  engine::Ref<engine::Object> flagTemplate;
  engine::Ref<engine::Transform> flagAnchor;
  engine::Ref<StageFlag> flag;
  bool arrowIsActive = false;

  JumpStageController() { inputType = StageInputType::jump; }
  engine::Quat GetStageRotation() const { return StageRotationOf(playerInitializationPoint.get()); }
  engine::Vec3 GetStageDirection() const;
  // The stage rotation, or none when the angles are global.
  engine::Quat AimRotation() const { return angleIsGlobal ? engine::Quat::identity() : GetStageRotation(); }
  std::type_index GetStageType() const override { return typeid(JumpStageController); }

  void OnEnterStage(const GameEvent& e) override;
  void OnJumpStageEnter();
  void OnPassStage(const GameEvent& e) override { StageController::OnPassStage(e); }
  void OnSwitchToNewStage() override;
  void OnResetToInitialStage() override;

  void InitializeStage();
  // Every frame while the jump button is held (progress 0..1).
  void UpdateArrowLocation(float progress);
  // When the jump button is released.
  void StartJumpMotion(float progress);
  void ActivateArrow(bool active);
  // The arrow's linear angle for a charge, in degrees.
  float ArrowAngle(float progress) const;
  // The jump's angle for a charge: the short arc between the limits, 0..360.
  float JumpAngleFor(float progress) const;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<JumpStageController> f);

 private:
  engine::RoutineHandle arrowHide_;
};
