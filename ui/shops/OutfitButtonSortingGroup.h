/*
 * Carries the measurements from which OutfitButtonsSorter places a card, with `root` as the parent
 * whose cards belong to the group.
 */
#pragma once
// One grid of item cards: where its cards go.
#include <vector>

#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"

class OutfitItemButton;

struct OutfitButtonSortingGroup {
  engine::Ref<engine::Transform> root;
  std::vector<engine::Ref<OutfitItemButton>> buttons;
  int rawLength = 3;  // columns; 0 = one row, -1 = one column
  // With the default sizes and offsets the centre of cell 0 is at (50, -50); a larger topOffset
  // moves cells down.
  float topOffset = 0, rightOffset = 0;
  float buttonWidth = 100, buttonHeight = 100;
  float gapWidth = 0, gapHeight = 0;

  // `buttons` is not described here; the sorter looks for cards under `root` instead.
  static void Describe(engine::Fields<OutfitButtonSortingGroup> f) {
    f("root", &OutfitButtonSortingGroup::root)("rawLength", &OutfitButtonSortingGroup::rawLength)(
        "topOffset", &OutfitButtonSortingGroup::topOffset)("rightOffset", &OutfitButtonSortingGroup::rightOffset)(
        "buttonWidth", &OutfitButtonSortingGroup::buttonWidth)("buttonHeight", &OutfitButtonSortingGroup::buttonHeight)(
        "gapWidth", &OutfitButtonSortingGroup::gapWidth)("gapHeight", &OutfitButtonSortingGroup::gapHeight);
  }
};
