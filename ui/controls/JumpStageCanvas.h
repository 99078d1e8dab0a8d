#pragma once
// Controls of the jump stage: the charge button of the standing jump.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "ui/controls/JumpStartButton.h"

class JumpStageCanvas : public engine::Component {
 public:
  static inline JumpStageCanvas* instance = nullptr;
  engine::Ref<engine::Object> jumpStartGroup;
  engine::Ref<JumpStartButton> jumpStartButton;

  void ActivateJumpStartGroup(bool activate);
  void OnDestroy() override;

  static void Describe(engine::Fields<JumpStageCanvas> f) {
    f("jumpStartGroup", &JumpStageCanvas::jumpStartGroup)("jumpStartButton", &JumpStageCanvas::jumpStartButton);
  }
};
