/*
 * Turns a position number into a place on a card grid. SetSortedPosition goes through the groups
 * in order, lets CellPosition work out the place in the first that qualifies, and notes the number
 * on the card.
 */
#include "ui/shops/OutfitButtonsSorter.h"

#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"
#include "ui/shops/OutfitItemButton.h"

TUMBLER_COMPONENT(OutfitButtonsSorter);

engine::Vec2 OutfitButtonsSorter::CellPosition(const OutfitButtonSortingGroup& g, int ind) {
  int column = 0, row = 0;
  // With three columns, cell 7 is column 1, row 2.
  if (g.rawLength > 0) {
    column = ind % g.rawLength;
    row = ind / g.rawLength;
  } else if (g.rawLength == 0) {
    column = ind;
  } else {
    row = -ind;
  }
  // The half moves from the cell's edge to its centre: 100 x 100 cells without gaps or offsets put
  // cell 7 at (150, -250).
  return {g.rightOffset + g.gapWidth * column + g.buttonWidth * (column + 0.5f),
          -(g.topOffset + g.gapHeight * row + g.buttonHeight * (row + 0.5f))};
}

bool OutfitButtonsSorter::SetSortedPosition(int ind, OutfitItemButton* button) {
  if (!button) return false;
  for (auto& g : groups) {
    engine::Transform* root = g.root.get();
    if (!root) continue;
    bool holds = false;
    for (auto* b : root->gameObject()->GetComponentsInChildren<OutfitItemButton>(true))
      if (b->sortingGroupRoot.get() == root) {
        holds = true;
        break;
      }
    if (!holds) continue;
    if (auto* rt = button->GetComponent<engine::RectTransform>()) rt->set_anchoredPosition(CellPosition(g, ind));
    button->currentEditorSortPosition = ind;
    return true;
  }
  return false;
}
