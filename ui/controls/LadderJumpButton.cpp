/*
 * Passes the charge of the ladder jump to the current stage controls, as an arrow position while
 * charging and as a jump on release. Both steps first ask the stage whether climbing is allowed,
 * while Press starts the charge without asking.
 */
#include "ui/controls/LadderJumpButton.h"

#include "engine/Registry.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(LadderJumpButton);

void LadderJumpButton::Describe(engine::Fields<LadderJumpButton> f) {
  f("ladderJumpButtonState", &LadderJumpButton::ladderJumpButtonState)("minAngle", &LadderJumpButton::minAngle)(
      "maxAngle", &LadderJumpButton::maxAngle);
  DescribeCharge(f);
}

void LadderJumpButton::Initialize() {
  ChargeButton::Initialize();
  auto* stage = IStageControls::current();
  // These are copies, so a later change of the stage's limits needs another Initialize to reach
  // them.
  minAngle = stage->LadderMinJumpAngle();
  maxAngle = stage->LadderMaxJumpAngle();
}

void LadderJumpButton::Press() {
  setChargeState(ChargeState::active);
  HideBeforeGameGroup();
}

void LadderJumpButton::Release(float progress) {
  auto* stage = IStageControls::current();
  if (!stage->LadderCanClimb()) return;
  stage->LadderStartJumpMotion(progress);
  setChargeState(ChargeState::end);
}

void LadderJumpButton::OnCharging(float progress) {
  auto* stage = IStageControls::current();
  if (stage->LadderCanClimb()) stage->LadderUpdateArrowLocation(progress);
}
