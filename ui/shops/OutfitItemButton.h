/*
 * Keeps the references, state and colours one card needs to draw itself. The manager reference and
 * itemID are the way back to the shop when the card is pressed; the other references are parts the
 * setters switch, tint or fill.
 */
#pragma once
// One card of the outfit shop: the piece's picture, its lock, worn mark and
// price or ads left.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/shops/ItemPurchaseType.h"
#include "ui/shops/OutfitItemButtonState.h"
#include "ui/shops/OutfitItemButtonStateColor.h"

class OutfitCanvasManager;

class OutfitItemButton : public engine::Component {
 public:
  engine::Ref<OutfitCanvasManager> manager;
  int itemID = 0;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Object> lockImage;
  engine::Ref<engine::Object> equipedImage;
  engine::Ref<engine::Text> itemPriceText;
  // SetPurchaseType reads this instead of taking the state as an argument, so it must be current
  // by then.
  OutfitItemButtonState buttonState = OutfitItemButtonState::locked;
  ItemPurchaseType purchaseType = ItemPurchaseType::money;
  OutfitItemButtonStateColor statesColor;
  engine::Ref<engine::Object> adPurhcaseGroup;
  engine::Ref<engine::Object> moneyPurchaseGroup;
  engine::Ref<engine::Text> adsCountText;
  // Authoring.
  int currentEditorSortPosition = 0;
  engine::Ref<engine::Component> buttonsSorter;
  engine::Ref<engine::Transform> sortingGroupRoot;

  void Start() override;
  void HandleClick();
  void SetButtonState(OutfitItemButtonState state);
  // The value is the number of ads left and is used only for a locked rewarded card; a money price
  // comes through SetPrice.
  void SetPurchaseType(ItemPurchaseType type, int value);
  void SetPrice(const std::string& text);

  static void Describe(engine::Fields<OutfitItemButton> f);
};
