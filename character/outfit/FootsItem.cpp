/*
 * Describes the five other leg references after the base fields and returns them as sub-pieces, so
 * equipping, unequipping and showing the right thigh piece reaches both legs.
 */
#include "character/outfit/FootsItem.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(FootsItem);

void FootsItem::Describe(engine::Fields<FootsItem> f) {
  OutfitItem::Describe(f);
  f("rleg2Item", &FootsItem::rleg2Item)("rleg3Item", &FootsItem::rleg3Item)("lleg1Item", &FootsItem::lleg1Item)("lleg2Item", &FootsItem::lleg2Item)("lleg3Item", &FootsItem::lleg3Item);
}

std::vector<OutfitItem*> FootsItem::SubItems() const { return {rleg2Item.get(), rleg3Item.get(), lleg1Item.get(), lleg2Item.get(), lleg3Item.get()}; }
