#pragma once
// Owns the one in-memory save document and its file "data.txt" in the data
// folder. The document is read and changed on the main thread; saves hand a
// snapshot text to a background writer.
#include <memory>
#include <string>

#include "core/save/GameDataContainer.h"

class GameData_v2 {
 public:
  static constexpr const char* FileName = "data.txt";
  // Files larger than this are not a save of ours; they are kept aside unread.
  static constexpr std::size_t MaxFileBytes = 16u << 20;

  static std::unique_ptr<GameDataContainer> data;

  static std::string dataFolderPath();
  static std::string dataPath();

  // Reads the file into data; defaults when there is none. A file that
  // can't be read or parsed is kept aside first, so the next save can't
  // destroy the only copy of the player's progress.
  static void Load();
  static void Init();

  // Writes data in the background; the latest document always wins.
  static void Save();
  static void InGameSave();

  // Blocks until every save handed in so far has reached the file. True when
  // none of them failed. The shut-down path calls it after its last Save.
  static bool WaitForPendingSave();
};
