#pragma once
// Brings the flying ragdoll back onto a jump stage: the torso in the trigger,
// a longer wait than the run stage's, then the blend to the standing pose at
// the anchor and the stage entered (unless it already is the current one).
#include "levels/transitions/StageEnterTrigger.h"

class JumpStageController;

class JumpStageEnterTrigger : public StageEnterTrigger {
 public:
  static constexpr float CheckDelay = 0.75f;
  static constexpr float LerpTime = 0.5f;

  engine::Ref<JumpStageController> targetStage;

  // Only when the level is not already on the target stage.
  void InitializeTargetStage() override;

  static void Describe(engine::Fields<JumpStageEnterTrigger> f);

 protected:
  StageController* target() const override;
  float checkDelay() const override { return CheckDelay; }
  float lerpTime() const override { return LerpTime; }
  bool CheckPlayer(SController* controller) const override;
  // Free and not the current stage.
  bool TargetIsFree() const override;
};
