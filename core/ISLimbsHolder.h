#pragma once
// A whole skeleton: its 14 limbs in table order and the outfit items
// attached to it.
#include <vector>

#include "core/ISLimb.h"

class OutfitItem;

class ISLimbsHolder {
 public:
  virtual ~ISLimbsHolder() = default;
  virtual std::vector<ISLimb*> GetLimbs() const = 0;
  virtual void SetCurrentEquipedItems(const std::vector<OutfitItem*>& items) = 0;
};
