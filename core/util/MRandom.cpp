/*
 * Supplies uniform floats and weighted picks from one generator, created on first use with a
 * random seed.
 */
#include "core/util/MRandom.h"

std::mt19937& MRandom::Engine() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

float MRandom::Range(float min, float max) {
  // Written as a negation so that NaN bounds also return min, as do equal or reversed ones.
  if (!(max > min)) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Engine());
}

int MRandom::WeightedIndex(const std::vector<float>& chances) {
  float total = 0;
  for (float c : chances) total += c;
  if (chances.empty() || !(total > 0)) {
    engine::LogError("Weighted random needs a positive total chance!");
    return -1;
  }
  float r = WeightPoint(total);
  float sum = 0;
  int lastPositive = -1;
  for (size_t i = 0; i < chances.size(); ++i) {
    sum += chances[i];
    if (chances[i] > 0) lastPositive = static_cast<int>(i);
    // Chances {1, 0, 3} with r = 2.5 give sums 1, 1, 4, so index 2 is chosen; the second test
    // keeps zero chances out.
    if (sum >= r && chances[i] > 0) return static_cast<int>(i);
  }
  // Rounding in the running sum can leave it just short of r.
  return lastPositive;
}
