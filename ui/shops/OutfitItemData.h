/*
 * Holds what the shop knows about one item: its identity, its cost, its ownership and the object
 * that represents it when worn. It is plain data with no checks of its own.
 */
#pragma once
// One item of the outfit catalogue.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "ui/shops/ItemPurchaseType.h"
#include "ui/shops/OutfitItemPurchaseState.h"
#include "ui/shops/OutfitSerializableFloatProperty.h"

struct OutfitItemData {
  std::string outfitItemName;
  // Type × 100 + index: 305 is item 5 of type 3, and 300 is that type's "nothing worn" item.
  int outfitItemID = 0;
  int price = 0;
  int adsAmount = 0;
  OutfitItemPurchaseState state = OutfitItemPurchaseState::locked;
  ItemPurchaseType purchaseType = ItemPurchaseType::money;
  engine::Ref<engine::Object> outfitTemplate;
  std::vector<OutfitSerializableFloatProperty> properties;

  static void Describe(engine::Fields<OutfitItemData> f) {
    f("outfitItemName", &OutfitItemData::outfitItemName)("outfitItemID", &OutfitItemData::outfitItemID)(
        "price", &OutfitItemData::price)("adsAmount", &OutfitItemData::adsAmount)("state", &OutfitItemData::state)(
        "purchaseType", &OutfitItemData::purchaseType)("outfitTemplate", &OutfitItemData::outfitTemplate)(
        "properties", &OutfitItemData::properties);
  }
};
