#pragma once
// What the stickman needs of the outfit shop: the templates the player
// wears, one per worn type, nothing for a type wearing its empty item. The
// shop registers itself; until it does, the player wears nothing.
#include <vector>

namespace engine {
class Object;
}

class IOutfitChoice {
 public:
  virtual ~IOutfitChoice() = default;
  virtual std::vector<engine::Object*> PlayerCurrentEquipedItems() = 0;

  // Null while no shop is registered.
  static IOutfitChoice* current();
  static void Register(IOutfitChoice* choice);
  static void Unregister(IOutfitChoice* choice);
};
