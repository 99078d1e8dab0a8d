#pragma once
// The jump stage. Its own play (controls, aim, launch) builds on the stage base.
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "levels/stages/StageController.h"

class JumpStageController : public StageController {
 public:
  // The jump stage loaded last.
  static inline JumpStageController* instance = nullptr;

  // Where the player stands; its right axis is the stage direction.
  engine::Ref<engine::Transform> playerInitializationPoint;

  JumpStageController() { inputType = StageInputType::jump; }
  engine::Quat GetStageRotation() const { return StageRotationOf(playerInitializationPoint.get()); }
  std::type_index GetStageType() const override { return typeid(JumpStageController); }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  static void Describe(engine::Fields<JumpStageController> f) {
    StageController::Describe(f);
    f("playerInitializationPoint", &JumpStageController::playerInitializationPoint);
  }
};
