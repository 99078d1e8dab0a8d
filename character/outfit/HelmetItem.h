#pragma once
// A single-limb piece: the head.
#include "character/outfit/OutfitItem.h"

class HelmetItem : public OutfitItem {
 public:
  static void Describe(engine::Fields<HelmetItem> f) { OutfitItem::Describe(f); }
};
