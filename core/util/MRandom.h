#pragma once
// Random numbers and weighted choice. One shared generator, seedable for
// repeatable runs.
#include <limits>
#include <random>
#include <vector>

#include "engine/Log.h"

class MRandom {
 public:
  static std::mt19937& Engine();
  static void Seed(unsigned seed) { Engine().seed(seed); }

  static float Range(float min, float max);
  static float SignedRange(float absMin, float absMax) { return Range(absMin, absMax) * Sign(); }
  static float Sign() { return Range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f; }
  // Uniform in [denorm_min, total]: the point a weighted walk must reach.
  static float WeightPoint(float total) {
    return Range(std::numeric_limits<float>::denorm_min(), total);
  }

  // A uniformly chosen element; the default value (with a log line) for an empty list.
  template <typename T>
  static T GetRandom(const std::vector<T>& arr) {
    if (arr.empty()) {
      engine::LogError("Can't pick a random item from an empty list!");
      return T{};
    }
    std::uniform_int_distribution<size_t> d(0, arr.size() - 1);
    return arr[d(Engine())];
  }

  template <typename T>
  static T WeightedRandom(const std::vector<float>& chances, const std::vector<T>& items) {
    if (chances.size() != items.size()) {
      engine::LogError("Chances and Items arrays should be equal length!");
      return T{};
    }
    int idx = WeightedIndex(chances);
    return idx < 0 ? T{} : items[static_cast<size_t>(idx)];
  }

  // Index chosen by weight, or -1 (with a log line) when no item can be chosen.
  static int WeightedIndex(const std::vector<float>& chances);
};
