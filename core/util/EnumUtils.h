#pragma once
// Listing an enumeration's values. An enumeration opts in by specialising
// EnumValues<T> with a static `values` array.
#include <algorithm>
#include <vector>

template <typename T>
struct EnumValues;

class EnumUtils {
 public:
  template <typename T>
  static int EnumValuesCount() {
    return static_cast<int>(std::size(EnumValues<T>::values));
  }
  template <typename T>
  static std::vector<T> GetValues() {
    std::vector<T> out(std::begin(EnumValues<T>::values), std::end(EnumValues<T>::values));
    std::sort(out.begin(), out.end());
    return out;
  }
};
