/*
 * Bundles a device's names, cost, state and button into one plain record, and lists every field by
 * name for the engine's reflection.
 */
#pragma once
// One device of the device shop.
#include <string>

#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "ui/shops/EquipmentMenuButtonState.h"
#include "ui/shops/ItemPurchaseType.h"

#include "ui/shops/SpecialEquipmentButton.h"

struct SpecialEquipmentMenuUnit {
  std::string equipmentName;
  std::string equipmentDisplayName;
  // A unit left at its defaults is locked and priced at 0 money.
  ItemPurchaseType purchaseType = ItemPurchaseType::money;
  int price = 0;
  int adsCount = 0;
  EquipmentMenuButtonState state = EquipmentMenuButtonState::locked;
  engine::Ref<SpecialEquipmentButton> button;

  // A new field needs its own pair here, or reflection will not know of it.
  static void Describe(engine::Fields<SpecialEquipmentMenuUnit> f) {
    f("equipmentName", &SpecialEquipmentMenuUnit::equipmentName)(
        "equipmentDisplayName", &SpecialEquipmentMenuUnit::equipmentDisplayName)(
        "purchaseType", &SpecialEquipmentMenuUnit::purchaseType)("price", &SpecialEquipmentMenuUnit::price)(
        "adsCount", &SpecialEquipmentMenuUnit::adsCount)("state", &SpecialEquipmentMenuUnit::state)(
        "button", &SpecialEquipmentMenuUnit::button);
  }
};
