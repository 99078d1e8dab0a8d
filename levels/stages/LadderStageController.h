#pragma once
// The ladder stage. Its own play (controls, poses, launch) builds on the stage base.
#include "levels/stages/StageController.h"

class LadderStageController : public StageController {
 public:
  // The ladder stage loaded last.
  static inline LadderStageController* instance = nullptr;

  LadderStageController() { inputType = StageInputType::ladder; }
  std::type_index GetStageType() const override { return typeid(LadderStageController); }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  static void Describe(engine::Fields<LadderStageController> f) { StageController::Describe(f); }
};
