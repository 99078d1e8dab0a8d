#include "levels/LevelStageControls.h"

#include "levels/stages/RunStageController.h"
#include "levels/stages/VehicleStageController.h"

void LevelStageControls::StartRunMotion(float progress) {
  if (RunStageController* s = RunStageController::instance) s->StartRunMotion(progress);
}

void LevelStageControls::SetForcedJump() {
  if (RunStageController* s = RunStageController::instance) s->forcedJump = true;
}

// Vehicle stage.
void LevelStageControls::VehicleUpdateArrowLocation(float p) {
  if (VehicleStageController* s = VehicleStageController::instance) s->UpdateArrowLocation(p);
}
void LevelStageControls::VehicleDismount(float p) {
  if (VehicleStageController* s = VehicleStageController::instance) s->VehicleDismount(p);
}
void LevelStageControls::GasVehicle(float p) {
  if (VehicleStageController* s = VehicleStageController::instance) s->GasVehicle(p);
}
