#pragma once
// An edge the player climbs onto a standing stage from (a run or a jump
// stage): the player's hand holds it for a moment, the ragdoll blends into
// the hang-to-run climb at the anchor, and the climb's clip event enters
// the stage.
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "levels/game/GameController.h"
#include "levels/transitions/HangClimbTransition.h"

template <typename Stage>
class HangClimbOntoStage : public HangClimbTransition {
 public:
  engine::Ref<engine::Transform> animationAnchorPoint;
  engine::Ref<Stage> targetStage;

  void PlayTransition(SController* controller) override {
    if (!controller || !targetStage) return;
    PlayHangToRun(controller, animationAnchorPoint.get(), targetStage->GetStageRotation());
  }

  static void Describe(engine::Fields<HangClimbOntoStage> f) {
    HangClimbTransition::Describe(f);
    f("animationAnchorPoint", &HangClimbOntoStage::animationAnchorPoint)("targetStage", &HangClimbOntoStage::targetStage);
  }

 protected:
  StageController* target() const override { return targetStage.get(); }
  void OnGrabEvent(GrabLimb* limb, engine::Rigidbody*) override {
    // Like every stage entry, none in the first half second of the level.
    GameController* gc = GameController::instance;
    if (!gc || !gc->CanTriggerMapStages() || !GrabIsPlayers(limb)) return;
    BeginHoldCheck();
  }
};
