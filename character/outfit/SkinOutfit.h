#pragma once
// A whole skin: its sprites, limb by limb.
#include <string>
#include <vector>

#include "character/outfit/SkinItem.h"

struct SkinOutfit {
  std::string skinName;
  std::vector<SkinItem> items;

  static void Describe(engine::Fields<SkinOutfit> f) {
    f("skinName", &SkinOutfit::skinName)("items", &SkinOutfit::items);
  }
};
