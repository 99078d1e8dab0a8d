#pragma once
// Named object layers (data/layers.json), 32 at most.
#include <string>
#include <vector>

namespace engine {

class Layers {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);          // "" when unnamed
  static int GetMask(std::initializer_list<std::string> names);
  static const std::vector<std::string>& Names();
  static void Reload();
};

}  // namespace engine
