#pragma once
// A whole skeleton: its 14 limbs in table order and the outfit items
// attached to it.
#include <string_view>
#include <vector>

#include "core/seams/ISLimb.h"

class OutfitItem;

class ISLimbsHolder {
 public:
  virtual ~ISLimbsHolder() = default;
  virtual std::vector<ISLimb*> GetLimbs() const = 0;
  virtual void SetCurrentEquipedItems(const std::vector<OutfitItem*>& items) = 0;

  // The limb with that name; null when the skeleton has none.
  ISLimb* FindLimb(std::string_view name) const {
    for (ISLimb* l : GetLimbs())
      if (l && l->GetName() == name) return l;
    return nullptr;
  }
};
