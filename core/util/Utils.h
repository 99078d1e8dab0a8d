#pragma once
// Weighted choice over items that carry their own chance.
#include <vector>

#include "core/util/IWeightedRandomItem.h"
#include "core/util/MRandom.h"

class Utils {
 public:
  // Null (with a log line) when the list is empty or its total chance is not positive.
  template <typename T>
  static T* WeightedRandom(const std::vector<T*>& items) {
    std::vector<float> chances;
    chances.reserve(items.size());
    for (T* item : items) chances.push_back(item ? static_cast<const IWeightedRandomItem*>(item)->chance() : 0.0f);
    int idx = MRandom::WeightedIndex(chances);
    return idx < 0 ? nullptr : items[static_cast<size_t>(idx)];
  }
};
