#pragma once
// The plain member of the charge family: reports the progress while it
// charges and when it is released.
#include <functional>

#include "ui/controls/ChargeButton.h"

class RisingButton : public ChargeButton {
 public:
  enum class RisingButtonState : int32_t { none = 0, active = 1, end = 2 };
  RisingButtonState risingButtonState = RisingButtonState::none;
  std::function<void(float)> updateEvent;
  std::function<void(float)> endEvent;

  ChargeState chargeState() const override { return static_cast<ChargeState>(risingButtonState); }
  void setChargeState(ChargeState s) override { risingButtonState = static_cast<RisingButtonState>(s); }

  static void Describe(engine::Fields<RisingButton> f);

 protected:
  void Release(float progress) override;
  void OnCharging(float progress) override;
};
