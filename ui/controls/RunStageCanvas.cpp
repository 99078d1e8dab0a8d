/*
 * Switches the run stage between its start controls and its steering controls, and passes a forced
 * jump to the current stage controls.
 */
#include "ui/controls/RunStageCanvas.h"

#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "ui/hub/CanvasController.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(RunStageCanvas);

void RunStageCanvas::SetBeforeRunState() {
  UIAlpha::Lerp(beforeRunGroup.get(), true, CanvasController::FadeDuration, false);
  // Steering goes off at once instead of fading, so the two groups do not overlap here as they do
  // in SetRunDirectionState.
  if (auto* o = runDirectionGroup.get()) o->SetActive(false);
}

void RunStageCanvas::SetRunDirectionState() {
  UIAlpha::Lerp(beforeRunGroup.get(), false, CanvasController::FadeDuration, false);
  UIAlpha::Lerp(runDirectionGroup.get(), true, CanvasController::FadeDuration, false);
}

void RunStageCanvas::ForcedJump() { IStageControls::current()->SetForcedJump(); }

void RunStageCanvas::OnDestroy() {
  if (instance == this) instance = nullptr;
}
