/*
 * Keeps only the worn state; overrides do the placing and call these to update it. Unequip leaves
 * targetType at its last value.
 */
#include "character/outfit/EquipmentItem.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(EquipmentItem);

void EquipmentItem::Describe(engine::Fields<EquipmentItem> f) {
  f("isEquiped", &EquipmentItem::isEquiped)("targetType", &EquipmentItem::targetType);
}

void EquipmentItem::Unequip() { isEquiped = false; }

void EquipmentItem::Equip(EquipTargetType target, ISLimbsHolder*, engine::RectTransform*, SOrientation) {
  isEquiped = true;
  targetType = target;
}
