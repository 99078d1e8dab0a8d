/*
 * Starts the charge on a press and hands its progress to the current stage controls as gas on
 * release.
 */
#include "ui/controls/VehicleGasButton.h"

#include "engine/Registry.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(VehicleGasButton);

void VehicleGasButton::Describe(engine::Fields<VehicleGasButton> f) {
  f("vehicleGasButtonState", &VehicleGasButton::vehicleGasButtonState);
  DescribeCharge(f);
}

void VehicleGasButton::Press() {
  HideBeforeGameGroup();
  setChargeState(ChargeState::active);
}

void VehicleGasButton::Release(float progress) {
  // Set first, so the stage's response runs with the charge ended.
  setChargeState(ChargeState::end);
  IStageControls::current()->GasVehicle(progress);
}
