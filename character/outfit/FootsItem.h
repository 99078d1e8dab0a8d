#pragma once
// Legs piece: its own limb (the right thigh) plus the other five leg limbs.
#include "character/outfit/OutfitItem.h"

class FootsItem : public OutfitItem {
 public:
  engine::Ref<OutfitItem> rleg2Item;
  engine::Ref<OutfitItem> rleg3Item;
  engine::Ref<OutfitItem> lleg1Item;
  engine::Ref<OutfitItem> lleg2Item;
  engine::Ref<OutfitItem> lleg3Item;

  static void Describe(engine::Fields<FootsItem> f);

 protected:
  std::vector<OutfitItem*> SubItems() const override;
};
