/*
 * Lists the placeable kinds by scanning a content folder for .json files and loading each one as
 * an asset under its file name without the extension.
 */
#include "editor/map/SO_MapObjectInfo.h"

#include <algorithm>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Resources.h"

TUMBLER_ASSET(SO_MapObjectInfo);

void SO_MapObjectInfo::Describe(engine::Fields<SO_MapObjectInfo> f) {
  f("type", &SO_MapObjectInfo::type)("category", &SO_MapObjectInfo::category)("icon", &SO_MapObjectInfo::icon)(
      "objectTemplate", &SO_MapObjectInfo::objectTemplate);
}

std::vector<SO_MapObjectInfo*> SO_MapObjectInfo::LoadAll() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened sets ec, so the loop does not run and the result is empty.
  for (fs::directory_iterator it(engine::Files::Content("MapObjects"), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  // Directory order is unspecified; sorting gives the same order on each run.
  std::sort(names.begin(), names.end());
  std::vector<SO_MapObjectInfo*> out;
  for (const auto& name : names)
    if (auto* info = engine::Resources::Load<SO_MapObjectInfo>("MapObjects/" + name)) out.push_back(info);
  return out;
}
