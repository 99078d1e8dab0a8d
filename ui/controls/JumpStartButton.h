/*
 * Keeps the charge state in a field of its own enum type and lets the base class read and set it
 * through two overrides.
 */
#pragma once
// Charges the standing jump of the jump stage: strength and angle.
#include <functional>

#include "ui/controls/ChargeButton.h"

class JumpStartButton : public ChargeButton {
 public:
  // The accessors cast between this enum and ChargeState by number, so the values of the two must
  // stay in step.
  enum class RunStartButtonState : int32_t { none = 0, active = 1, end = 2 };
  RunStartButtonState runStartButtonState = RunStartButtonState::none;

  ChargeState chargeState() const override { return static_cast<ChargeState>(runStartButtonState); }
  void setChargeState(ChargeState s) override { runStartButtonState = static_cast<RunStartButtonState>(s); }

  static void Describe(engine::Fields<JumpStartButton> f);

 protected:
  void Press() override;
  void Release(float progress) override;
  void OnCharging(float progress) override;
};
