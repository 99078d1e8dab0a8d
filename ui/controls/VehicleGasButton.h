/*
 * Stores the gas button's charge state and overrides only the press and release steps, leaving the
 * charging step to the base class.
 */
#pragma once
// Charges the vehicle's gas; its first press starts the stage's play.
#include <functional>

#include "ui/controls/ChargeButton.h"

class VehicleGasButton : public ChargeButton {
 public:
  // Must keep the same numbers as ChargeState, as the accessors below cast without a check.
  enum class VehicleGasButtonState : int32_t { none = 0, active = 1, end = 2 };
  VehicleGasButtonState vehicleGasButtonState = VehicleGasButtonState::none;

  ChargeState chargeState() const override { return static_cast<ChargeState>(vehicleGasButtonState); }
  void setChargeState(ChargeState s) override { vehicleGasButtonState = static_cast<VehicleGasButtonState>(s); }

  static void Describe(engine::Fields<VehicleGasButton> f);

 protected:
  void Press() override;
  void Release(float progress) override;
};
