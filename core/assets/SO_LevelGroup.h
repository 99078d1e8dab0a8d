#pragma once
// A campaign chapter: its levels in menu order.
#include <string>
#include <vector>

#include "core/assets/SO_LevelInfo.h"
#include "engine/Asset.h"
#include "engine/Reflect.h"

class SO_LevelGroup : public engine::Asset {
 public:
  std::string levelGroupName;
  std::string levelGroupID;
  std::vector<SO_LevelInfo*> levels;

  // Drops missing and rejected levels, and tells each level its group.
  void OnLoaded() override;

  static void Describe(engine::Fields<SO_LevelGroup> f) {
    f("levelGroupName", &SO_LevelGroup::levelGroupName)("levelGroupID", &SO_LevelGroup::levelGroupID)(
        "levels", &SO_LevelGroup::levels);
  }
};
