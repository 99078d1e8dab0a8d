/*
 * Cross-fades between the gas and dismount groups during the stage, and puts both back to their
 * starting setup when the stage is entered.
 */
#include "ui/controls/VehicleStageCanvas.h"

#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "ui/hub/CanvasController.h"
#include "ui/controls/VehicleDismountButton.h"
#include "ui/controls/VehicleGasButton.h"

TUMBLER_COMPONENT(VehicleStageCanvas);

void VehicleStageCanvas::ActivateGasGroup() {
  UIAlpha::Lerp(gasGroup.get(), true, CanvasController::FadeDuration, false);
  UIAlpha::Lerp(dismountGroup.get(), false, CanvasController::FadeDuration, false);
}

void VehicleStageCanvas::ActivateDismountGroup() {
  UIAlpha::Lerp(gasGroup.get(), false, CanvasController::FadeDuration, false);
  UIAlpha::Lerp(dismountGroup.get(), true, CanvasController::FadeDuration, false);
}

void VehicleStageCanvas::ResetForStageEntry() {
  for (auto* root : {gasGroup.get(), dismountGroup.get()}) {
    if (!root) continue;
    // Each root is searched for both button types, so the reset does not depend on which group
    // holds which button. A root without one of them is simply passed over.
    if (auto* b = root->GetComponentInChildren<VehicleGasButton>(true)) b->Initialize();
    if (auto* b = root->GetComponentInChildren<VehicleDismountButton>(true)) b->Initialize();
  }
  // Visibility is set directly instead of faded, so the setup is in place as soon as this returns.
  if (auto* o = gasGroup.get()) o->SetActive(true);
  if (auto* o = dismountGroup.get()) o->SetActive(false);
}

void VehicleStageCanvas::OnDestroy() {
  if (instance == this) instance = nullptr;
}
