#pragma once
// Chest piece: its own limb plus the two upper spine limbs.
#include "character/outfit/OutfitItem.h"

class ChestItem : public OutfitItem {
 public:
  engine::Ref<OutfitItem> spine1Item;
  engine::Ref<OutfitItem> spine2Item;

  static void Describe(engine::Fields<ChestItem> f);

 protected:
  std::vector<OutfitItem*> SubItems() const override;
};
