/*
 * Turns the .json files directly inside one content directory into sorted resource paths; a
 * failure gives a log line and an empty list.
 */
#include "core/assets/ResourceFolder.h"

#include <algorithm>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"

std::vector<std::string> ResourceFolder::List(const std::string& folder) {
  std::vector<std::string> paths;
  if (!engine::Resources::ValidPath(folder)) {
    engine::LogError("Bad resource folder '" + folder + "'");
    return paths;
  }
  std::error_code ec;
  std::filesystem::directory_iterator it(engine::Files::Content(folder), ec);
  if (ec) {
    engine::LogError("Resource folder '" + folder + "' can't be read: " + ec.message());
    return paths;
  }
  for (const auto& entry : it) {
    const auto& p = entry.path();
    if (p.extension() == ".json" && entry.is_regular_file(ec)) paths.push_back(folder + "/" + p.stem().string());
  }
  // Directory order is unspecified. Sorting settles which of two assets with the same key
  // SO_AssetDB keeps: the later name.
  std::sort(paths.begin(), paths.end());
  return paths;
}
