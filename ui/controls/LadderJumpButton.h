#pragma once
// Charges the jump off the ladder. It only charges and fires while the
// ladder stage allows climbing; a release while climbing is blocked keeps
// the charge active for a later release.
#include "ui/controls/ChargeButton.h"

class LadderJumpButton : public ChargeButton {
 public:
  enum class LadderJumpButtonState : int32_t { none = 0, active = 1, end = 2 };
  LadderJumpButtonState ladderJumpButtonState = LadderJumpButtonState::none;
  float minAngle = 0;
  float maxAngle = 0;

  void Initialize() override;
  ChargeState chargeState() const override { return static_cast<ChargeState>(ladderJumpButtonState); }
  void setChargeState(ChargeState s) override { ladderJumpButtonState = static_cast<LadderJumpButtonState>(s); }

  static void Describe(engine::Fields<LadderJumpButton> f);

 protected:
  void Press() override;
  void Release(float progress) override;
  void OnCharging(float progress) override;
};
