#pragma once
// The vehicle stage. Its own play (controls, poses, launch) builds on the stage base.
#include "levels/stages/StageController.h"

class VehicleStageController : public StageController {
 public:
  // The vehicle stage loaded last.
  static inline VehicleStageController* instance = nullptr;

  VehicleStageController() { inputType = StageInputType::vehicle; }
  std::type_index GetStageType() const override { return typeid(VehicleStageController); }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  static void Describe(engine::Fields<VehicleStageController> f) { StageController::Describe(f); }
};
