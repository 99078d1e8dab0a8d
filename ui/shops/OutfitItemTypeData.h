/*
 * Groups one type's items with the ids of its worn and selected ones. They are ids, not pointers,
 * so growing itemsData cannot leave them dangling.
 */
#pragma once
// One tab of the outfit catalogue: the items of one type.
#include <string>
#include <vector>

#include "ui/shops/OutfitItemData.h"

struct OutfitItemTypeData {
  std::string typeName;
  int typeID = 0;
  int equipedItemID = 0;
  // May differ from equipedItemID, since a locked item can be selected but not worn.
  int selectedItemID = 0;
  std::vector<OutfitItemData> itemsData;

  static void Describe(engine::Fields<OutfitItemTypeData> f) {
    f("typeName", &OutfitItemTypeData::typeName)("typeID", &OutfitItemTypeData::typeID)(
        "equipedItemID", &OutfitItemTypeData::equipedItemID)("selectedItemID", &OutfitItemTypeData::selectedItemID)(
        "itemsData", &OutfitItemTypeData::itemsData);
  }
};
