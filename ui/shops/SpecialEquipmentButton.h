/*
 * Shows one device's state and cost and reports presses to the menu. The menu sets the state, and
 * each such change redraws the card from that state and from the unit the menu finds under
 * equipmentName.
 */
#pragma once
// One device card: lock, chosen mark, price or ads left.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/shops/EquipmentMenuButtonState.h"
#include "ui/shops/ItemPurchaseType.h"

class SpecialEquipmentMenu;

class SpecialEquipmentButton : public engine::Component {
 public:
  ItemPurchaseType purchaseType = ItemPurchaseType::money;
  EquipmentMenuButtonState _state = EquipmentMenuButtonState::locked;
  // Must equal the equipmentName of a unit in the menu; otherwise a press changes no device and
  // the price or count shows as zero.
  std::string equipmentName;
  engine::Ref<SpecialEquipmentMenu> equipmentMenu;
  engine::Ref<engine::RectTransform> selectionFrameAnchor;
  engine::Ref<engine::Object> rewardedPurchaseGroup;
  engine::Ref<engine::Object> moneyPurchaseGroup;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> leftAdsCountText;
  engine::Ref<engine::Object> lockedGroup;
  engine::Ref<engine::Object> equipedGroup;

  EquipmentMenuButtonState state() const { return _state; }
  // Redraws even when the state is unchanged, which the menu uses to refresh the ads count of a
  // card that stays locked.
  void set_state(EquipmentMenuButtonState s) {
    _state = s;
    UpdateButton();
  }
  void OnStateChanged() { UpdateButton(); }
  void HandleClick();
  void UpdateButton();

  void Start() override;
  static void Describe(engine::Fields<SpecialEquipmentButton> f);
};
