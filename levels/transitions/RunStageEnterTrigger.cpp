/*
 * Supplies the run stage as target and the test StageEnterTrigger makes when the 0.2 s wait is
 * over.
 */
#include "levels/transitions/RunStageEnterTrigger.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "engine/Registry.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/RunStageController.h"

TUMBLER_COMPONENT(RunStageEnterTrigger);

void RunStageEnterTrigger::Describe(engine::Fields<RunStageEnterTrigger> f) {
  StageEnterTrigger::Describe(f);
  f("targetStage", &RunStageEnterTrigger::targetStage);
}

StageController* RunStageEnterTrigger::target() const { return targetStage.get(); }

bool RunStageEnterTrigger::CheckPlayer(SController* controller) const {
  ILevelPlayer* player = ILevelPlayer::instance();
  if (!player || player->IsInShootMode()) return false;
  SPController* phys = controller->physicsController.get();
  // A player still grabbing something is not pulled onto the stage. A figure without a physics
  // controller counts as holding nothing and passes.
  return !(phys && phys->isGrabbing());
}
