#pragma once
// A whole skeleton: its 14 limbs in table order and the outfit items
// attached to it. Items are held by weak handle: a piece destroyed by a
// re-dress reads back as null, never as a freed object.
#include <string_view>
#include <vector>

#include "core/seams/ISLimb.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}
class OutfitItem;

class ISLimbsHolder {
 public:
  using ItemList = std::vector<engine::Ref<OutfitItem>>;

  virtual ~ISLimbsHolder() = default;
  virtual std::vector<ISLimb*> GetLimbs() const = 0;
  virtual void SetCurrentEquipedItems(const ItemList& items) = 0;
  virtual std::vector<engine::Transform*> GetGraphicsAnchors() const = 0;
  virtual ItemList GetCurrentEquipedItems() const = 0;

  // The limb with that name; null when the skeleton has none.
  ISLimb* FindLimb(std::string_view name) const {
    for (ISLimb* l : GetLimbs())
      if (l && l->GetName() == name) return l;
    return nullptr;
  }
};
