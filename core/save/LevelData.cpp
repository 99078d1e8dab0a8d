/*
 * Derives the level's state from the win count, with no separate flag.
 */
#include "core/save/LevelData.h"

LevelState LevelData::state() const {
  if (wins < 0) return LevelState::Locked;
  if (wins == 0) return LevelState::Unlocked;
  return LevelState::Passed;
}

void LevelData::Unlock() { wins = 0; }

void LevelData::AddWin() { wins += 1; }
