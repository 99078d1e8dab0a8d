#pragma once
// The run stage: the player charges a run, runs into the zone between two
// flags where the game slows down while the jump is aimed, and jumps when
// the zone is left (or the jump button is pressed).
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "levels/stages/StageController.h"

class StageFlag;

class RunStageController : public StageController {
 public:
  enum class RunStageState : int32_t { none = 0, isRunning = 1, isInZone = 2, leftZone = 3, end = 4 };

  // The run stage loaded last.
  static inline RunStageController* instance = nullptr;

  // The slow motion of the jump zone.
  static constexpr float ZoneTimeScale = 0.05f;
  static constexpr float ZoneTransitionIn = 0.5f;
  static constexpr float ZoneTransitionOut = 0.5f;
  // Scaled seconds after the jump before the aim arrow fades out.
  static constexpr float ArrowHideDelay = 2;

  RunStageState runStageState = RunStageState::none;
  engine::Ref<engine::Transform> playerInitializationPoint;
  engine::Ref<engine::Transform> startFlag;
  engine::Ref<engine::Transform> endFlag;
  engine::Ref<engine::Object> arrow;
  std::vector<engine::Ref<engine::Transform>> trackTargets;
  float jumpAngleChangeSensitivity = 60;
  float minJumpAngle = 10;
  float maxJumpAngle = 60;
  bool angleIsGlobal = false;
  float jumpAngle = 0;
  float speedPercent = 0;
  engine::Ref<engine::Object> flagTemplate;
  engine::Ref<engine::Transform> flagAnchor;
  engine::Ref<StageFlag> flag;
  bool forcedJump = false;
  bool arrowIsActive = false;

  RunStageController() { inputType = StageInputType::run; }

  engine::Quat GetStageRotation() const { return StageRotationOf(playerInitializationPoint.get()); }
  engine::Vec3 GetStageDirection() const;

  void OnEnterStage(const GameEvent& e) override;
  void OnRunStageEnter() { InitializeStage(); }
  void OnPassStage(const GameEvent& e) override;
  void OnSwitchToNewStage() override;
  void OnResetToInitialStage() override;
  std::type_index GetStageType() const override { return typeid(RunStageController); }

  void InitializeStage();
  void StartRunMotion(float speedPercent);
  // Tracked points strictly between the two flags' x.
  int GetTrackTargetsCount() const;
  // Polled by the slow motion while it holds: true once, when the zone is left.
  bool SlowmotionEndTrigger();
  void ActivateArrow(bool active);
  void SetArrowLocation(const engine::Vec3& position, const engine::Quat& rotation);
  // -1, 0 or +1 from the steering buttons and the A and D keys.
  static float SteeringInput(bool leftButton, bool rightButton, bool keyD, bool keyA);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<RunStageController> f);

 private:
  void OnSlowmotionEnd();
  engine::RoutineHandle arrowHide_;
};
