#pragma once
// What a level scene holds: its stages, enemies and flags, and the player's
// per-level configuration.
#include <vector>

#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "character/roles/SEnemy.h"
#include "character/roles/PlayerCustomConfiguration.h"
#include "levels/objects/GameFlag.h"
#include "levels/stages/StageController.h"

struct MapConfigurationData {
  std::vector<engine::Ref<StageController>> stageControllers;
  std::vector<engine::Ref<SEnemy>> enemies;
  std::vector<engine::Ref<GameFlag>> flags;
  PlayerCustomConfiguration playerConfiguration;

  static void Describe(engine::Fields<MapConfigurationData> f) {
    f("playerConfiguration", &MapConfigurationData::playerConfiguration);
  }
};
