#pragma once
// Reading what a game run leaves behind and the level catalogue it plays from.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Reflect.h"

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

}  // namespace testing_support
