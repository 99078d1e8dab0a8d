#pragma once
// Controls of the run stage: the start button before the run, the two
// steering buttons once the runner reaches the jump zone.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "ui/controls/RunStartButton.h"
#include "ui/controls/UIButton.h"

class RunStageCanvas : public engine::Component {
 public:
  static inline RunStageCanvas* instance = nullptr;
  engine::Ref<RunStartButton> runStartButton;
  engine::Ref<engine::Object> beforeRunGroup;
  engine::Ref<engine::Object> runDirectionGroup;
  engine::Ref<UIButton> rightAngleButton;
  engine::Ref<UIButton> leftAngleButton;

  void SetBeforeRunState();
  void SetRunDirectionState();
  void ForcedJump();
  void OnDestroy() override;

  static void Describe(engine::Fields<RunStageCanvas> f) {
    f("runStartButton", &RunStageCanvas::runStartButton)("beforeRunGroup", &RunStageCanvas::beforeRunGroup)(
        "runDirectionGroup", &RunStageCanvas::runDirectionGroup)("rightAngleButton", &RunStageCanvas::rightAngleButton)(
        "leftAngleButton", &RunStageCanvas::leftAngleButton);
  }
};
