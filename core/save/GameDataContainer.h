#pragma once
// The save document: the player's progress that does not live in the
// settings store. Field order is the key order of the file.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/LevelData.h"
#include "core/save/StuntData.h"
#include "core/save/StuntSlotData.h"

class GameDataContainer {
 public:
  static constexpr int StuntSlotsCount = 2;

  std::vector<StuntData> stunts;
  std::vector<StuntSlotData> stuntSlots = DefaultStuntSlots();
  // A deque, so a record handed out by LevelManager::GetData stays valid
  // while later look-ups append new ones.
  std::deque<LevelData> levels;
  bool enableBlood = true;
  bool enableVibration = true;
  bool enableStiffnessController = false;

  static std::vector<StuntSlotData> DefaultStuntSlots();
  static StuntSlotData DefaultStuntSlot(int index);

  // Levels won at least once, each id counted once.
  int passedUniqueLevelsCount() const;

  // Compact JSON, keys in field order.
  std::string ToJson() const;

  struct ParseResult;
  // Starts from the defaults and takes every known key the text has.
  static ParseResult FromJson(std::string_view text);
};

struct GameDataContainer::ParseResult {
  std::optional<GameDataContainer> document;  // none when the text is no document at all
  std::string error;                          // why there is no document
  std::vector<std::string> ignored;           // first few values of the wrong kind (defaults kept)
  int ignoredCount = 0;
  bool slotsNormalised = false;
};
