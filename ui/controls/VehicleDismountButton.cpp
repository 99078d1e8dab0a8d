/*
 * Sends the dismount charge to the current stage controls: progress moves the arrow while
 * charging, and its value at release is used for the dismount.
 */
#include "ui/controls/VehicleDismountButton.h"

#include "engine/Registry.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(VehicleDismountButton);

void VehicleDismountButton::Describe(engine::Fields<VehicleDismountButton> f) {
  f("vehicleDismountButtonState", &VehicleDismountButton::vehicleDismountButtonState);
  DescribeCharge(f);
}

void VehicleDismountButton::Release(float progress) {
  // Ends the charge before the stage acts on it.
  setChargeState(ChargeState::end);
  IStageControls::current()->VehicleDismount(progress);
}

void VehicleDismountButton::OnCharging(float progress) {
  IStageControls::current()->VehicleUpdateArrowLocation(progress);
}
