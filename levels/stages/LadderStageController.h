#pragma once
// The ladder stage: the animated stickman climbs a straight path beside a
// ladder with the back and forward buttons. From the ladder the player jumps
// off at an aimed angle, lets go, or hangs on a handle; at the top the stage
// hands the player on to the next run, jump or ladder stage. A row of rung
// colliders lets a falling player grab the ladder (HangClimbLadder).
#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "levels/stages/StageController.h"

namespace engine {
class Rigidbody;
class SpriteRenderer;
}  // namespace engine
class HangClimbLadder;
class SController;

class LadderStageController : public StageController {
 public:
  enum class LadderClimbProgress : int32_t { start = 0, middle = 1, end = 2 };

  // The ladder stage loaded last.
  static inline LadderStageController* instance = nullptr;

  // Scaled seconds from entry until climbing is allowed.
  static constexpr float ClimbDelay = 1.5f;
  // Scaled seconds after a jump before the aim arrow fades out, and after a
  // pass before the rungs can be grabbed again.
  static constexpr float ArrowHideDelay = 2;
  static constexpr float RungsBackDelay = 2;
  // Scaled seconds of the blend into the next stage at the top.
  static constexpr float HandOverLerpTime = 1;
  static constexpr float HandOverClimbDelay = 1;

  engine::Ref<engine::Transform> ladderStart, ladderEnd;
  engine::Ref<engine::Transform> playerPathStartPoint, playerPathEndPoint;
  engine::Ref<engine::Object> ladderBody;
  engine::Ref<engine::SpriteRenderer> ladderTiledGraphics;
  engine::Ref<engine::Object> grabCollidersHolder;
  engine::Ref<engine::Object> arrow;
  engine::Ref<engine::Object> ladderGrabUnit;
  engine::Ref<engine::Rigidbody> attachRigidbody;
  engine::Ref<HangClimbLadder> stageClimbTransition;
  engine::Ref<StageController> nextStageController;
  int ladderLength = 7;
  float ladderUnitLength = 0.75f;
  float ladderLengthAddition = 0.3f;
  float climbSpeedDst = 1.5f;
  float ladderClimbProgress = 0;
  float maxLadderClimbProgress = 0;
  bool canClimb = false;
  LadderClimbProgress climbProgress = LadderClimbProgress::start;
  float minJumpAngle = -60, maxJumpAngle = 30;
  float jumpAngle = 0;
  float hangUnitPerpendicularOffset = 0.25f;
  float grabColliderRadius = 0.2f;
  engine::Vec3 startColliderOffset, ladderGraphicsOffset;
  bool grabCollidersAreTriggers = false;
  engine::Vec3 ladderStartPlayerAnchorOffset{0, 1.197f, 0};
  engine::Vec3 ladderEndPlayerAnchorOffset{0, -1.5f, 0};
  engine::Vec3 lastPlayerPosition, playerVelocity;
  bool arrowIsActive = false;
  engine::Ref<SController> cachedController;

  LadderStageController() { inputType = StageInputType::ladder; }
  std::type_index GetStageType() const override { return typeid(LadderStageController); }

  void OnEnterStage(const GameEvent& e) override;
  void OnLadderStageEnter(const GameEvent&) { InitializeStage(); }
  void OnPassStage(const GameEvent& e) override;
  void OnResetToInitialStage() override;

  void InitializeStage();
  void InitializeLadderValues();
  // From the ladder controls, -1..1.
  void ClimbInput(float input);
  void UpdateArrowLocation(float progress);
  void StartJumpMotion(float progress);
  void ForcedDrop();
  void Hang();
  void SpawnGrabUnits(SController* controller);
  // Moves the level on to `next` at the top; a run, jump or ladder stage.
  void GoToNextStage(StageController* next);
  // The next stage when it is one the top can hand over to.
  StageController* HandOverTarget() const;

  // ---- geometry ----
  engine::Vec3 GetLadderDirection() const;
  engine::Quat GetLadderRotation() const;
  engine::Vec3 GetLadderPoint(float p) const;
  engine::Vec3 GetPlayerLadderPoint(float p) const;
  void SetLadderClimbProgress(float percent);
  engine::Vec3 GetLadderCollider(int id) const;
  void ConfigureLadder(int length);
  void ActivateGrabTriggerColliders(bool on);
  // The jump angle for a charge, 0..360, and the arrow's turn.
  float JumpAngleFor(float progress) const;
  void ActivateArrow(bool active);
  void SetArrowLocation(const engine::Vec3& position, const engine::Quat& rotation);
  // The share of the path climbed, 0..1.
  float ClimbShare() const;
  // The animated body placed on the path at the current progress.
  void PlacePlayer();

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<LadderStageController> f);

 private:
  void HandOverToLadder(LadderStageController* next, SController* c);
  void HandOverToStand(StageController* next, SController* c);
  engine::RoutineHandle climbDelay_, arrowHide_, rungsBack_;
};
