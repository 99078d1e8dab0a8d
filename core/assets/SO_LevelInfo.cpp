/*
 * Derives price, reward and tag list from a level's authored fields, and decides on load whether
 * the level is accepted. A level without an id of its own is marked rejected and returns before
 * the base class could make it a new one.
 */
#include "core/assets/SO_LevelInfo.h"

#include "engine/Log.h"
#include "engine/Registry.h"

TUMBLER_ASSET(SO_LevelInfo);

int SO_LevelInfo::price() const {
  switch (difficutly) {
    case 1: return 1000;
    case 2: return 2000;
    default: return 500;
  }
}

int SO_LevelInfo::reward() const {
  // The level type is tested first, so a tutorial pays 200 at any difficulty.
  if (levelType == LevelType::tutorial) return 200;
  switch (difficutly) {
    case 0: return 600;
    case 1: return 1200;
    case 2: return 2500;
    default: return 500;
  }
}

const std::vector<LevelTag>& SO_LevelInfo::levelTagsAsList() {
  // Built once, so later changes to levelTags do not show. For levelTags 10 (2 + 8) the list is
  // WEAPON_REQUIRED, HOOK_REQUIRED.
  if (!tagsListBuilt_) {
    m_LevelTagsAsList.clear();
    for (LevelTag tag : LevelTagsValues)
      if ((levelTags & static_cast<int>(tag)) == static_cast<int>(tag)) m_LevelTagsAsList.push_back(tag);
    tagsListBuilt_ = true;
  }
  return m_LevelTagsAsList;
}

void SO_LevelInfo::OnLoaded() {
  // Saved progress is keyed by the id: a made-up one would lose it every run.
  if (internalId.empty()) {
    rejected = true;
    engine::LogError("Level " + resourcePath + " has no id; it is left out of the catalogue");
    return;
  }
  if (auto holder = StringToObject.find(internalId); holder != StringToObject.end() && holder->second != this) {
    rejected = true;
    engine::LogError("Level " + resourcePath + " has the id " + internalId + " of " + holder->second->resourcePath +
                     "; it is left out of the catalogue");
    return;
  }
  AssetWithID::OnLoaded();
}
