#pragma once
#include "engine/Reflect.h"

// Per-level tuning of the level's contents.
struct LevelModificators {
  float enemyStickmanHealthMod = 1;  // multiplies enemy health

  static void Describe(engine::Fields<LevelModificators> f) {
    f("enemyStickmanHealthMod", &LevelModificators::enemyStickmanHealthMod);
  }
};
