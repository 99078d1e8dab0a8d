#pragma once
// The running level's side of the play controls: the run, jump and ladder
// buttons reach the stage of their kind loaded last. The vehicle and weapon
// controls are still only recorded by the shared stand-in.
#include "levels/seams/IStageControls.h"

class LevelStageControls : public IStageControls {
 public:
  void StartRunMotion(float progress) override;
  void SetForcedJump() override;

  void JumpUpdateArrowLocation(float p) override;
  void JumpStartJumpMotion(float p) override;
  // Without a ladder stage nothing climbs.
  bool LadderCanClimb() const override;
  float LadderMinJumpAngle() const override;
  float LadderMaxJumpAngle() const override;
  void LadderUpdateArrowLocation(float p) override;
  void LadderStartJumpMotion(float p) override;
  void LadderClimbInput(float input) override;
  void LadderForcedDrop() override;
  void LadderHang() override;
  void VehicleUpdateArrowLocation(float p) override { rest().VehicleUpdateArrowLocation(p); }
  void VehicleDismount(float p) override { rest().VehicleDismount(p); }
  void GasVehicle(float p) override { rest().GasVehicle(p); }
  void ShootInput() override { rest().ShootInput(); }
  void RotateInput(float r) override { rest().RotateInput(r); }
  void StopShooting() override { rest().StopShooting(); }

 private:
  static StageControlsStandIn& rest() { return StageControlsStandIn::Shared(); }
};
