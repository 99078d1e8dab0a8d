#pragma once
// A named set of outfit items worn together.
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Object;
}

struct OutfitItemsPreset {
  std::string presetName;
  std::vector<engine::Ref<engine::Object>> items;

  static void Describe(engine::Fields<OutfitItemsPreset> f) {
    f("presetName", &OutfitItemsPreset::presetName)("items", &OutfitItemsPreset::items);
  }
};
