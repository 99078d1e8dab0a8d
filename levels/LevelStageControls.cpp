#include "levels/LevelStageControls.h"

#include "character/control/SController.h"
#include "character/seams/ILevelPlayer.h"
#include "character/weapons/SWeaponController.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/stages/VehicleStageController.h"

void LevelStageControls::StartRunMotion(float progress) {
  if (RunStageController* s = RunStageController::instance) s->StartRunMotion(progress);
}

// Only raises a flag on the run stage; no jump is started within this call.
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

void LevelStageControls::JumpUpdateArrowLocation(float p) {
  if (JumpStageController* s = JumpStageController::instance) s->UpdateArrowLocation(p);
}

void LevelStageControls::JumpStartJumpMotion(float p) {
  if (JumpStageController* s = JumpStageController::instance) s->StartJumpMotion(p);
}

bool LevelStageControls::LadderCanClimb() const {
  LadderStageController* s = LadderStageController::instance;
  return s && s->canClimb;
}

// With no ladder stage both this and the upper limit are 0, so the range shrinks to the single
// angle 0.
float LevelStageControls::LadderMinJumpAngle() const {
  LadderStageController* s = LadderStageController::instance;
  return s ? s->minJumpAngle : 0;
}

float LevelStageControls::LadderMaxJumpAngle() const {
  LadderStageController* s = LadderStageController::instance;
  return s ? s->maxJumpAngle : 0;
}

void LevelStageControls::LadderUpdateArrowLocation(float p) {
  if (LadderStageController* s = LadderStageController::instance) s->UpdateArrowLocation(p);
}

void LevelStageControls::LadderStartJumpMotion(float p) {
  if (LadderStageController* s = LadderStageController::instance) s->StartJumpMotion(p);
}

void LevelStageControls::LadderClimbInput(float input) {
  if (LadderStageController* s = LadderStageController::instance) s->ClimbInput(input);
}

void LevelStageControls::LadderForcedDrop() {
  if (LadderStageController* s = LadderStageController::instance) s->ForcedDrop();
}

void LevelStageControls::LadderHang() {
  if (LadderStageController* s = LadderStageController::instance) s->Hang();
}

namespace {
// The weapon controller has to sit on the same object as the player's controller, since children
// are not searched. Null means that either of the two is missing.
SWeaponController* PlayerWeapons() {
  SController* c = ILevelPlayer::controller();
  return c ? c->GetComponent<SWeaponController>() : nullptr;
}
}  // namespace

void LevelStageControls::ShootInput() {
  if (SWeaponController* w = PlayerWeapons()) w->ShootInput();
  else rest().ShootInput();
}

void LevelStageControls::RotateInput(float r) {
  if (SWeaponController* w = PlayerWeapons()) w->RotateInput(r > 0 ? 1 : r < 0 ? -1 : 0);
  else rest().RotateInput(r);
}

void LevelStageControls::StopShooting() {
  if (SWeaponController* w = PlayerWeapons()) w->StopShooting();
  else rest().StopShooting();
}
