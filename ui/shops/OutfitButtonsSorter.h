#pragma once
// Authoring: lays item cards out on their grid by position number.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/shops/OutfitButtonSortingGroup.h"

class OutfitButtonsSorter : public engine::Component {
 public:
  std::vector<OutfitButtonSortingGroup> groups;

  // The card's place on the grid of its group; false when no group holds it.
  bool SetSortedPosition(int ind, OutfitItemButton* button);
  // The anchored position of grid cell `ind`.
  static engine::Vec2 CellPosition(const OutfitButtonSortingGroup& g, int ind);

  static void Describe(engine::Fields<OutfitButtonsSorter> f) { f("groups", &OutfitButtonsSorter::groups); }
};
