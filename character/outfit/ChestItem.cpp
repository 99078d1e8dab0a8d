/*
 * Describes the two spine references after the base fields and supplies them to OutfitItem's walks
 * over sub-pieces.
 */
#include "character/outfit/ChestItem.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(ChestItem);

void ChestItem::Describe(engine::Fields<ChestItem> f) {
  OutfitItem::Describe(f);
  f("spine1Item", &ChestItem::spine1Item)("spine2Item", &ChestItem::spine2Item);
}

std::vector<OutfitItem*> ChestItem::SubItems() const { return {spine1Item.get(), spine2Item.get()}; }
