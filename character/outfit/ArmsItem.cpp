/*
 * Adds the three other arm references to the described fields and hands them to OutfitItem, which
 * skips unset ones.
 */
#include "character/outfit/ArmsItem.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(ArmsItem);

void ArmsItem::Describe(engine::Fields<ArmsItem> f) {
  OutfitItem::Describe(f);
  f("rarm2Item", &ArmsItem::rarm2Item)("larm1Item", &ArmsItem::larm1Item)("larm2Item", &ArmsItem::larm2Item);
}

std::vector<OutfitItem*> ArmsItem::SubItems() const { return {rarm2Item.get(), larm1Item.get(), larm2Item.get()}; }
