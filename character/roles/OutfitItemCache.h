#pragma once
// The choices for one outfit slot of a randomly dressed enemy.
#include <vector>

#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Object;
}

struct OutfitItemCache {
  std::vector<engine::Ref<engine::Object>> items;

  static void Describe(engine::Fields<OutfitItemCache> f) { f("items", &OutfitItemCache::items); }
};
