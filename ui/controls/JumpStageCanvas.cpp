/*
 * Fades the jump stage's charge controls in or out, and clears the shared instance pointer only
 * when it points to the canvas being destroyed.
 */
#include "ui/controls/JumpStageCanvas.h"

#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "ui/hub/CanvasController.h"

TUMBLER_COMPONENT(JumpStageCanvas);

void JumpStageCanvas::ActivateJumpStartGroup(bool activate) {
  UIAlpha::Lerp(jumpStartGroup.get(), activate, CanvasController::FadeDuration, false);
}

void JumpStageCanvas::OnDestroy() {
  if (instance == this) instance = nullptr;
}
