#pragma once
// An edge the player climbs onto a jump stage from: the player's hand holds it
// for a moment, the ragdoll blends into the hang-to-run climb at the anchor,
// and the climb's clip event enters the stage.
#include "levels/transitions/HangClimbTransition.h"

class JumpStageController;

class HangClimbJump : public HangClimbTransition {
 public:
  engine::Ref<engine::Transform> animationAnchorPoint;
  engine::Ref<JumpStageController> targetStage;

  void PlayTransition(SController* controller) override;

  static void Describe(engine::Fields<HangClimbJump> f);

 protected:
  StageController* target() const override;
  void OnGrabEvent(GrabLimb* limb, engine::Rigidbody* body) override;
};
