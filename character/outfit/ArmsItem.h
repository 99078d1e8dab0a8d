#pragma once
// Arms piece: its own limb (the right upper arm) plus the other three arm limbs.
#include "character/outfit/OutfitItem.h"

class ArmsItem : public OutfitItem {
 public:
  engine::Ref<OutfitItem> rarm2Item;
  engine::Ref<OutfitItem> larm1Item;
  engine::Ref<OutfitItem> larm2Item;

  static void Describe(engine::Fields<ArmsItem> f);

 protected:
  std::vector<OutfitItem*> SubItems() const override;
};
