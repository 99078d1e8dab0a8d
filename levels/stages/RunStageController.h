#pragma once
// The run stage. Its own play (controls, poses, launch) builds on the stage base.
#include "levels/stages/StageController.h"

class RunStageController : public StageController {
 public:
  // The run stage loaded last.
  static inline RunStageController* instance = nullptr;

  RunStageController() { inputType = StageInputType::run; }
  std::type_index GetStageType() const override { return typeid(RunStageController); }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  static void Describe(engine::Fields<RunStageController> f) { StageController::Describe(f); }
};
