/*
 * Supplies the jump stage's target and tests to StageEnterTrigger. The current-stage test runs on
 * contact, after the 0.75 s wait and once more when the blend ends, so a stage that became current
 * meanwhile is not initialized again.
 */
#include "levels/transitions/JumpStageEnterTrigger.h"

#include "engine/Registry.h"
#include "levels/LevelController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/JumpStageController.h"

TUMBLER_COMPONENT(JumpStageEnterTrigger);

namespace {
bool IsCurrent(const StageController* stage) {
  LevelController* lc = LevelController::instance;
  return lc && stage && lc->currentStage.stageController.get() == stage;
}
}  // namespace

void JumpStageEnterTrigger::Describe(engine::Fields<JumpStageEnterTrigger> f) {
  StageEnterTrigger::Describe(f);
  f("targetStage", &JumpStageEnterTrigger::targetStage);
}

StageController* JumpStageEnterTrigger::target() const { return targetStage.get(); }

bool JumpStageEnterTrigger::TargetIsFree() const {
  return StageEnterTrigger::TargetIsFree() && !IsCurrent(targetStage.get());
}

bool JumpStageEnterTrigger::CheckPlayer(SController*) const {
  ILevelPlayer* player = ILevelPlayer::instance();
  // Having no player instance refuses the entry just as shoot mode does; the controller argument
  // is not needed here.
  return player && !player->IsInShootMode();
}

void JumpStageEnterTrigger::InitializeTargetStage() {
  if (IsCurrent(targetStage.get())) return;
  StageEnterTrigger::InitializeTargetStage();
}
