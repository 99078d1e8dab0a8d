#pragma once
// The jump stage. Its own play (controls, poses, launch) builds on the stage base.
#include "levels/stages/StageController.h"

class JumpStageController : public StageController {
 public:
  // The jump stage loaded last.
  static inline JumpStageController* instance = nullptr;

  JumpStageController() { inputType = StageInputType::jump; }
  std::type_index GetStageType() const override { return typeid(JumpStageController); }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  static void Describe(engine::Fields<JumpStageController> f) { StageController::Describe(f); }
};
