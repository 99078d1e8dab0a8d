/*
 * Finds level records in the save document by a linear search on the id, loading the document
 * first if that hasn't happened. Bulk unlocking gathers the catalogue's ids and sends each through
 * the same look-up, so a level without a record gains one.
 */
#include "core/save/LevelManager.h"

#include "core/save/GameData_v2.h"
#include "core/assets/MAssets.h"
#include "engine/Log.h"

LevelManager* LevelManager::inst = nullptr;

LevelManager::~LevelManager() {
  if (inst == this) inst = nullptr;
}

LevelData& LevelManager::GetData(std::string_view id) {
  if (!GameData_v2::data) {
    engine::LogWarning("Level progress asked for before the save document was loaded; loading it now");
    GameData_v2::Load();
  }
  auto& levels = GameData_v2::data->levels;
  for (auto& level : levels)
    if (level.id == id) return level;
  return levels.emplace_back(std::string(id));
}

void LevelManager::UnlockAllLevels() {
  std::vector<std::string> ids;
  if constexpr (UnlockAllLevelsAvailable()) {
    if (MAssets* assets = MAssets::inst())
      for (const SO_LevelInfo* level : assets->GetAllLevelsInfo()) ids.push_back(level->levelID());
  }
  UnlockAllLevels(ids);
}

void LevelManager::UnlockAllLevels(const std::vector<std::string>& levelIds) {
  if constexpr (!UnlockAllLevelsAvailable()) {
    engine::LogWarning("UnlockAllLevels is only available in development builds");
    return;
  }
  for (const auto& id : levelIds) {
    LevelData& level = GetData(id);
    // Only locked levels change, from -1 to 0; a level with 3 wins keeps its 3.
    if (level.wins < 0) level.wins = 0;
  }
}
