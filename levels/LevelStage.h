#pragma once
// One stage of the level's chain.
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/stages/StageController.h"

struct LevelStage {
  engine::Ref<StageController> stageController;

  static void Describe(engine::Fields<LevelStage> f) { f("stageController", &LevelStage::stageController); }
};
