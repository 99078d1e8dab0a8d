/*
 * Forwards charge progress to the callbacks its user has set, one while charging and one on
 * release.
 */
#include "ui/controls/RisingButton.h"

#include "engine/Registry.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(RisingButton);

void RisingButton::Describe(engine::Fields<RisingButton> f) {
  f("risingButtonState", &RisingButton::risingButtonState);
  DescribeCharge(f);
}

void RisingButton::Release(float progress) {
  setChargeState(ChargeState::end);
  // Calling an empty std::function throws, so an unset callback is skipped.
  if (endEvent) endEvent(progress);
}

void RisingButton::OnCharging(float progress) {
  if (updateEvent) updateEvent(progress);
}
