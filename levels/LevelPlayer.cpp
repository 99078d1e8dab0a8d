/*
 * Each call looks up the controller afresh on the player object or below it and skips the
 * forwarding when there is none, so no pointer to it is kept here.
 */
#include "levels/LevelPlayer.h"

#include "character/control/SController.h"
#include "engine/Registry.h"
#include "levels/stages/StageController.h"

TUMBLER_COMPONENT(LevelPlayer);

void LevelPlayer::InitializePlayer() {
  initialized = true;
  if (SController* c = gameObject()->GetComponentInChildren<SController>()) c->InitializeWithSettings(PInitSettings{});
}

// The count and the last stage are recorded even when no controller is found.
void LevelPlayer::OnEnterStage(StageController* stage) {
  ++stageEntries;
  lastEnteredStage = stage;
  if (SController* c = gameObject()->GetComponentInChildren<SController>()) c->OnEnterStage(stage);
}

bool LevelPlayer::IsInShootMode() const {
  const SController* c = gameObject()->GetComponentInChildren<SController>();
  return c && c->controllerState == SCState::shoot_mode;
}

void LevelPlayer::EndShootMode() {
  if (SController* c = gameObject()->GetComponentInChildren<SController>()) c->ExitShootMode();
}
