/*
 * Passes the ladder stage's buttons on to the current stage controls. Drop and hang arrive as
 * click events wired in Awake, while the two climb buttons are read as held state in GetInput. All
 * three paths do nothing unless the stage allows climbing, and otherwise hide the before-game
 * group before they act.
 */
#include "ui/controls/LadderStageCanvas.h"

#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "ui/hub/CanvasController.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(LadderStageCanvas);

namespace {
void HideBeforeGame() {
  if (auto* hub = CanvasController::instance) hub->HideBeforeGameGroup();
}
bool Held(const engine::Ref<UIButton>& b) { return b && b->isPressed; }
}  // namespace

void LadderStageCanvas::Awake() {
  // The listeners capture a Ref instead of the raw pointer, so each click can test it before the
  // call.
  engine::Ref<LadderStageCanvas> self(this);
  if (UIButton* b = dropButton.get())
    b->OnClickEvent.AddListener([self](engine::PointerEventData*) {
      if (self) self->ForcedDrop();
    });
  if (UIButton* b = hangButton.get())
    b->OnClickEvent.AddListener([self](engine::PointerEventData*) {
      if (self) self->Hang();
    });
}

void LadderStageCanvas::ActivateLadderClimbGroup(bool activate) {
  UIAlpha::Lerp(ladderClimbGroup.get(), activate, CanvasController::FadeDuration, false);
}

void LadderStageCanvas::GetInput() {
  auto* stage = IStageControls::current();
  if (!stage->LadderCanClimb()) return;
  // Back is tested first, so holding both buttons gives -1. With neither held, 0 is still sent,
  // which tells the stage that the input has stopped.
  float input = 0;
  if (Held(backClimbButton))
    input = -1;
  else if (Held(forwardClimbButton))
    input = 1;
  if (input != 0) HideBeforeGame();
  stage->LadderClimbInput(input);
}

void LadderStageCanvas::ForcedDrop() {
  auto* stage = IStageControls::current();
  if (!stage->LadderCanClimb()) return;
  HideBeforeGame();
  stage->LadderForcedDrop();
}

void LadderStageCanvas::Hang() {
  auto* stage = IStageControls::current();
  if (!stage->LadderCanClimb()) return;
  HideBeforeGame();
  stage->LadderHang();
}

void LadderStageCanvas::OnDestroy() {
  if (instance == this) instance = nullptr;
}
