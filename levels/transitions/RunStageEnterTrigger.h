#pragma once
// Brings the flying ragdoll back onto a run stage: when the player's torso
// enters the trigger and stays free for a moment, the ragdoll blends into
// the standing animation at the anchor and the level moves on to the stage.
#include "levels/transitions/StageEnterTrigger.h"

class RunStageController;

class RunStageEnterTrigger : public StageEnterTrigger {
 public:
  // Scaled seconds between the torso entering and the transition.
  static constexpr float CheckDelay = 0.2f;
  // Scaled seconds of the ragdoll-to-animation blend.
  static constexpr float LerpTime = 0.3f;

  engine::Ref<RunStageController> targetStage;

  static void Describe(engine::Fields<RunStageEnterTrigger> f);

 protected:
  StageController* target() const override;
  float checkDelay() const override { return CheckDelay; }
  float lerpTime() const override { return LerpTime; }
  // Not in shoot mode and holding nothing.
  bool CheckPlayer(SController* controller) const override;
};
