#include "levels/transitions/HangClimbStand.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "levels/game/GameController.h"
#include "levels/stages/RunStageController.h"

TUMBLER_COMPONENT(HangClimbStand);

void HangClimbStand::Describe(engine::Fields<HangClimbStand> f) {
  HangClimbTransition::Describe(f);
  f("animationAnchorPoint", &HangClimbStand::animationAnchorPoint)("targetStage", &HangClimbStand::targetStage);
}

StageController* HangClimbStand::target() const { return targetStage.get(); }

void HangClimbStand::OnGrabEvent(GrabLimb* limb, engine::Rigidbody*) {
  // Like every stage entry, none in the first half second of the level.
  GameController* gc = GameController::instance;
  if (!gc || !gc->CanTriggerMapStages() || !GrabIsPlayers(limb)) return;
  BeginHoldCheck();
}

void HangClimbStand::PlayTransition(SController* controller) {
  if (!controller || !targetStage) return;
  PlayHangToRun(controller, animationAnchorPoint.get(), targetStage->GetStageRotation());
}
