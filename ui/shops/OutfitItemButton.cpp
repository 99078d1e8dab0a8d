/*
 * Draws one card of the shop and hands its presses to the manager, which gets the item id and the
 * card itself. The card decides nothing about ownership: its look comes from the setters.
 * SetButtonState has to run before SetPurchaseType, because the second reads the stored state to
 * decide whether a price may show. References are tested before use, so a card lacking a part
 * skips it.
 */
#include "ui/shops/OutfitItemButton.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "ui/shops/OutfitCanvasManager.h"

TUMBLER_COMPONENT(OutfitItemButton);

void OutfitItemButton::Describe(engine::Fields<OutfitItemButton> f) {
  f("manager", &OutfitItemButton::manager)("itemID", &OutfitItemButton::itemID)(
      "backgroundImage", &OutfitItemButton::backgroundImage)("itemImage", &OutfitItemButton::itemImage)(
      "lockImage", &OutfitItemButton::lockImage)("equipedImage", &OutfitItemButton::equipedImage)(
      "itemPriceText", &OutfitItemButton::itemPriceText)("buttonState", &OutfitItemButton::buttonState)(
      "purchaseType", &OutfitItemButton::purchaseType)("statesColor", &OutfitItemButton::statesColor)(
      "adPurhcaseGroup", &OutfitItemButton::adPurhcaseGroup)("moneyPurchaseGroup", &OutfitItemButton::moneyPurchaseGroup)(
      "adsCountText", &OutfitItemButton::adsCountText)("currentEditorSortPosition", &OutfitItemButton::currentEditorSortPosition)(
      "sortingGroupRoot", &OutfitItemButton::sortingGroupRoot);
}

// Sets z to 0 on the direct children of ItemIconHolder, keeping x and y; deeper descendants are
// not visited.
void OutfitItemButton::Start() {
  if (engine::Transform* holder = transform()->Find("ItemIconHolder"))
    for (engine::Transform* c : holder->children()) {
      engine::Vec3 p = c->position();
      c->set_position({p.x, p.y, 0});
    }
  if (auto* b = GetComponent<engine::Button>()) {
    // The listener keeps a Ref and tests it at each press, so it does not depend on a raw pointer
    // to the card.
    engine::Ref<OutfitItemButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* s = self.get()) s->HandleClick();
    });
  }
}

void OutfitItemButton::HandleClick() {
  if (auto* m = manager.get()) m->HandleItemClick(itemID, this);
}

void OutfitItemButton::SetButtonState(OutfitItemButtonState state) {
  buttonState = state;
  // Locked colours are the starting choice, so a value that is neither unlocked nor equiped gets
  // them too.
  engine::Color bg = statesColor.backgroundLockedColor, icon = statesColor.iconLockedColor;
  if (state == OutfitItemButtonState::unlocked) {
    bg = statesColor.backgroundUnlockedColor;
    icon = statesColor.iconUnlockedColor;
  } else if (state == OutfitItemButtonState::equiped) {
    bg = statesColor.backgroundEquipedColor;
    icon = statesColor.iconEquipedColor;
  }
  if (auto* o = lockImage.get()) o->SetActive(state == OutfitItemButtonState::locked);
  if (auto* o = equipedImage.get()) o->SetActive(state == OutfitItemButtonState::equiped);
  if (auto* i = backgroundImage.get()) i->color = bg;
  if (auto* i = itemImage.get()) i->color = icon;
}

// Both groups go off unless the card is locked. A locked rewarded card given 3 shows the ads group
// with "3"; the same call on an owned card hides both groups and leaves the old count text alone.
void OutfitItemButton::SetPurchaseType(ItemPurchaseType type, int value) {
  purchaseType = type;
  const bool locked = buttonState == OutfitItemButtonState::locked;
  if (auto* o = moneyPurchaseGroup.get()) o->SetActive(locked && type == ItemPurchaseType::money);
  if (auto* o = adPurhcaseGroup.get()) o->SetActive(locked && type == ItemPurchaseType::rewarded);
  if (locked && type == ItemPurchaseType::rewarded)
    if (auto* t = adsCountText.get()) t->text = std::to_string(value);
}

void OutfitItemButton::SetPrice(const std::string& text) {
  if (auto* t = itemPriceText.get()) t->text = text;
}
