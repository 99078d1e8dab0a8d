#pragma once
// The running level's side of the play controls: the run, jump, ladder and
// vehicle buttons reach the stage of their kind loaded last; the weapon
// controls reach the player's weapon controller.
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
  // To the player's weapon controller.
  void ShootInput() override;
  void RotateInput(float r) override;
  void StopShooting() override;

 private:
  static StageControlsStandIn& rest() { return StageControlsStandIn::Shared(); }
};
