#include "levels/LevelStageControls.h"

#include "levels/stages/RunStageController.h"

void LevelStageControls::StartRunMotion(float progress) {
  if (RunStageController* s = RunStageController::instance) s->StartRunMotion(progress);
}

void LevelStageControls::SetForcedJump() {
  if (RunStageController* s = RunStageController::instance) s->forcedJump = true;
}
