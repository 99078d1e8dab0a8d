#pragma once
// Reading what a game run leaves behind and the level catalogue it plays from.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Reflect.h"
#include "engine/Settings.h"

namespace testing_support {

inline engine::Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return engine::Json::parse(in, nullptr, false);
}

// The catalogue record that plays `scene`.
inline engine::Json LevelRecord(const std::string& scene) {
  for (auto& e : std::filesystem::directory_iterator("data/Levels")) {
    engine::Json j = ReadJson(e.path());
    if (j.is_object() && j.value("sceneName", "") == scene) return j;
  }
  return {};
}

// Wins saved in `dataDir` for the level `id`; 0 without a save or an entry.
inline int SavedWins(const std::filesystem::path& dataDir, const std::string& id) {
  const engine::Json save = ReadJson(dataDir / "data.txt");
  if (!save.is_object()) return 0;
  for (const auto& l : save["levels"])
    if (l.value("id", "") == id) return l.value("wins", 0);
  return 0;
}

// "money" in `dataDir`'s settings; -1 when they can't be opened.
inline int StoredMoney(const std::filesystem::path& dataDir) {
  if (!engine::Settings::Open(dataDir / "settings.db")) return -1;
  const int m = engine::Settings::GetInt("money");
  engine::Settings::Close();
  return m;
}

}  // namespace testing_support
