#pragma once
// Finds or creates the saved progress record of a level by its id.
#include <string>
#include <string_view>
#include <vector>

#include "core/save/LevelData.h"

class LevelManager {
 public:
  static LevelManager* inst;

  LevelManager() = default;
  ~LevelManager();
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;

  // The first record with this id; a new locked one is appended when there
  // is none. The reference stays valid until the document is loaded again.
  static LevelData& GetData(std::string_view id);

  // Development aid: every level of the catalogue (or the given ones)
  // becomes playable; passed levels stay passed. Does nothing (and says so)
  // in release builds.
  static void UnlockAllLevels();
  static void UnlockAllLevels(const std::vector<std::string>& levelIds);
  static constexpr bool UnlockAllLevelsAvailable() {
#ifdef TUMBLER_DEVELOPMENT
    return true;
#else
    return false;
#endif
  }
};
