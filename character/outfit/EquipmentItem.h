/*
 * Declares the equip and unequip interface and the state behind it. The target kind decides which
 * pointer matters, the skeleton for models or the rectangle for UI, so the other may be null.
 */
#pragma once
// Base of everything a stickman wears.
#include "character/control/SOrientation.h"
#include "character/outfit/EquipTargetType.h"
#include "engine/Component.h"

namespace engine {
class RectTransform;
}
class ISLimbsHolder;

class EquipmentItem : public engine::Component {
 public:
  bool isEquiped = false;
  EquipTargetType targetType = EquipTargetType::none;

  virtual void Unequip();
  virtual void Equip(EquipTargetType target, ISLimbsHolder* skeleton, engine::RectTransform* rectTransform,
                     SOrientation orientation);

  static void Describe(engine::Fields<EquipmentItem> f);
};
