#pragma once
// The running level's side of the play controls: the run, jump, ladder and
// vehicle buttons reach the stage of their kind loaded last. The weapon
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
