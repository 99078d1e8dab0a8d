/*
 * Holds the charge state of the dismount button and gives the base class access to it; what
 * happens on a press is left to the base class.
 */
#pragma once
// Charges the jump off the vehicle.
#include <functional>

#include "ui/controls/ChargeButton.h"

class VehicleDismountButton : public ChargeButton {
 public:
  // Cast to and from ChargeState by number, so a value changed in one enum must change in the
  // other.
  enum class VehicleDismountButtonState : int32_t { none = 0, active = 1, end = 2 };
  VehicleDismountButtonState vehicleDismountButtonState = VehicleDismountButtonState::none;

  ChargeState chargeState() const override { return static_cast<ChargeState>(vehicleDismountButtonState); }
  void setChargeState(ChargeState s) override { vehicleDismountButtonState = static_cast<VehicleDismountButtonState>(s); }

  static void Describe(engine::Fields<VehicleDismountButton> f);

 protected:
  void Release(float progress) override;
  void OnCharging(float progress) override;
};
