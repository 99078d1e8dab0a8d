#pragma once
#include <string>

#include "core/save/LevelState.h"

// Saved progress of one level, keyed by the level's id.
class LevelData {
 public:
  std::string id;
  int wins = -1;         // -1 locked, 0 unlocked, above 0 passed that many times
  float bestTime = -1;   // seconds; -1 = no time yet

  LevelData() = default;
  explicit LevelData(std::string levelId) : id(std::move(levelId)) {}

  LevelState state() const;
  void Unlock();
  void AddWin();
};
