#include "levels/transitions/HangClimbJump.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "levels/game/GameController.h"
#include "levels/stages/JumpStageController.h"

TUMBLER_COMPONENT(HangClimbJump);

void HangClimbJump::Describe(engine::Fields<HangClimbJump> f) {
  HangClimbTransition::Describe(f);
  f("animationAnchorPoint", &HangClimbJump::animationAnchorPoint)("targetStage", &HangClimbJump::targetStage);
}

StageController* HangClimbJump::target() const { return targetStage.get(); }

void HangClimbJump::OnGrabEvent(GrabLimb* limb, engine::Rigidbody*) {
  // Like every stage entry, none in the first half second of the level.
  GameController* gc = GameController::instance;
  if (!gc || !gc->CanTriggerMapStages() || !GrabIsPlayers(limb)) return;
  BeginHoldCheck();
}

void HangClimbJump::PlayTransition(SController* controller) {
  if (!controller || !targetStage) return;
  PlayHangToRun(controller, animationAnchorPoint.get(), targetStage->GetStageRotation());
}
