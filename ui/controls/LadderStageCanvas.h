#pragma once
// Controls of the ladder stage: climb back and forward, drop, hang and the
// charge button of the jump off the ladder.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "ui/controls/LadderJumpButton.h"
#include "ui/controls/UIButton.h"

class LadderStageCanvas : public engine::Component {
 public:
  static inline LadderStageCanvas* instance = nullptr;
  engine::Ref<engine::Object> ladderClimbGroup;
  engine::Ref<UIButton> backClimbButton;
  engine::Ref<UIButton> forwardClimbButton;
  engine::Ref<LadderJumpButton> ladderJumpButton;
  // The let-go and hang buttons; a click calls ForcedDrop or Hang.
  engine::Ref<UIButton> dropButton;
  engine::Ref<UIButton> hangButton;

  void ActivateLadderClimbGroup(bool activate);
  // Polled by the ladder stage every frame after all per-frame updates.
  void GetInput();
  void ForcedDrop();
  void Hang();
  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<LadderStageCanvas> f) {
    f("ladderClimbGroup", &LadderStageCanvas::ladderClimbGroup)("backClimbButton", &LadderStageCanvas::backClimbButton)(
        "forwardClimbButton", &LadderStageCanvas::forwardClimbButton)(
        "ladderJumpButton", &LadderStageCanvas::ladderJumpButton)("dropButton", &LadderStageCanvas::dropButton)(
        "hangButton", &LadderStageCanvas::hangButton);
  }
};
