/*
 * Turns the steps of a charge into calls on the current stage controls: progress moves the arrow
 * while charging, and its value at release starts the jump.
 */
#include "ui/controls/JumpStartButton.h"

#include "engine/Registry.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(JumpStartButton);

void JumpStartButton::Describe(engine::Fields<JumpStartButton> f) {
  f("runStartButtonState", &JumpStartButton::runStartButtonState);
  DescribeCharge(f);
}

void JumpStartButton::Press() {
  HideBeforeGameGroup();
  setChargeState(ChargeState::active);
}

void JumpStartButton::Release(float progress) {
  setChargeState(ChargeState::end);
  // The state is already end here, so code reached from this call sees a finished charge.
  IStageControls::current()->JumpStartJumpMotion(progress);
}

void JumpStartButton::OnCharging(float progress) {
  IStageControls::current()->JumpUpdateArrowLocation(progress);
}
