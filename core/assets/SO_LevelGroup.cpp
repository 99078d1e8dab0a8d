/*
 * Filters a group's level list after loading and links the remaining levels back to it.
 */
#include "core/assets/SO_LevelGroup.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"

TUMBLER_ASSET(SO_LevelGroup);

void SO_LevelGroup::OnLoaded() {
  auto before = levels.size();
  // SO_LevelInfo::OnLoaded sets rejected, so it has to run before this check.
  std::erase_if(levels, [](SO_LevelInfo* l) { return !l || l->rejected; });
  if (levels.size() != before)
    engine::LogError("Level group " + resourcePath + ": " + std::to_string(before - levels.size()) +
                     " level(s) left out");
  for (SO_LevelInfo* level : levels) level->levelGroup = this;
}
