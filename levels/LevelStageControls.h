#pragma once
// The running level's side of the play controls: the run stage's start and
// jump buttons reach the loaded run stage. The other stages' controls are
// still only recorded by the shared stand-in until those stages take them.
#include "levels/seams/IStageControls.h"

class LevelStageControls : public IStageControls {
 public:
  void StartRunMotion(float progress) override;
  void SetForcedJump() override;

  void JumpUpdateArrowLocation(float p) override { rest().JumpUpdateArrowLocation(p); }
  void JumpStartJumpMotion(float p) override { rest().JumpStartJumpMotion(p); }
  bool LadderCanClimb() const override { return rest().LadderCanClimb(); }
  float LadderMinJumpAngle() const override { return rest().LadderMinJumpAngle(); }
  float LadderMaxJumpAngle() const override { return rest().LadderMaxJumpAngle(); }
  void LadderUpdateArrowLocation(float p) override { rest().LadderUpdateArrowLocation(p); }
  void LadderStartJumpMotion(float p) override { rest().LadderStartJumpMotion(p); }
  void LadderClimbInput(float input) override { rest().LadderClimbInput(input); }
  void LadderForcedDrop() override { rest().LadderForcedDrop(); }
  void LadderHang() override { rest().LadderHang(); }
  // Vehicle stage: to the loaded vehicle stage.
  void VehicleUpdateArrowLocation(float p) override;
  void VehicleDismount(float p) override;
  void GasVehicle(float p) override;
  void ShootInput() override { rest().ShootInput(); }
  void RotateInput(float r) override { rest().RotateInput(r); }
  void StopShooting() override { rest().StopShooting(); }

 private:
  static StageControlsStandIn& rest() { return StageControlsStandIn::Shared(); }
};
