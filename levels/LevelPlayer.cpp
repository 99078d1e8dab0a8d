#include "levels/LevelPlayer.h"

#include "character/SController.h"
#include "engine/Registry.h"
#include "levels/stages/StageController.h"

TUMBLER_COMPONENT(LevelPlayer);

void LevelPlayer::OnEnterStage(StageController* stage) {
  ++stageEntries;
  lastEnteredStage = stage;
  if (SController* c = gameObject()->GetComponentInChildren<SController>()) c->OnEnterStage(stage);
}
