/*
 * Runs the outfit shop: it keeps what is owned and worn in Settings, draws the cards, bars and
 * preview figure, and sells items for money or watched ads. An item id is type * 100 + index, and
 * index 0 means nothing worn for that type. Clicks change the type's selected id, a try-on, while
 * Wear changes the worn id and saves. UpdateData reads everything back from Settings and resets
 * the try-ons, so a change must be saved before it is called.
 */
#include "ui/shops/OutfitCanvasManager.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/outfit/EquipmentPlayerHolder.h"
#include "character/outfit/OutfitItem.h"
#include "character/roles/RoleHooks.h"
#include "character/roles/SPlayer.h"
#include "character/seams/IPlayerStickman.h"
#include "character/skeleton/SAController.h"
#include "core/effects/EffectsManager.h"
#include "core/routines/CoroutineManager.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "core/util/Log.h"
#include "engine/Layers.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "levels/seams/ILevelServices.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/hub/CanvasController.h"
#include "ui/shops/OutfitItemButton.h"

TUMBLER_COMPONENT(OutfitCanvasManager);

using engine::Settings;

void OutfitCanvasManager::Describe(engine::Fields<OutfitCanvasManager> f) {
  f("canvasCamera", &OutfitCanvasManager::canvasCamera)("outfitCamera", &OutfitCanvasManager::outfitCamera)(
      "animationController", &OutfitCanvasManager::animationController)(
      "itemNameText", &OutfitCanvasManager::itemNameText)("itemPriceText", &OutfitCanvasManager::itemPriceText)(
      "leftAdsCount", &OutfitCanvasManager::leftAdsCount)("moneyText", &OutfitCanvasManager::moneyText)(
      "outfitItemButtons", &OutfitCanvasManager::outfitItemButtons)("items", &OutfitCanvasManager::items)(
      "unlockedItemBuyButton", &OutfitCanvasManager::unlockedItemBuyButton)(
      "lockedItemBuyButton", &OutfitCanvasManager::lockedItemBuyButton)(
      "rewardedPurchaseButton", &OutfitCanvasManager::rewardedPurchaseButton)(
      "propertyDisplayers", &OutfitCanvasManager::propertyDisplayers)(
      "totalPropertyDisplayers", &OutfitCanvasManager::totalPropertyDisplayers)(
      "selectionFrames", &OutfitCanvasManager::selectionFrames)("scrollRects", &OutfitCanvasManager::scrollRects)(
      "itemTypeGroups", &OutfitCanvasManager::itemTypeGroups)("itemTypeSwitches", &OutfitCanvasManager::itemTypeSwitches)(
      "contentHolders", &OutfitCanvasManager::contentHolders)("switchOffColor", &OutfitCanvasManager::switchOffColor)(
      "switchOnColor", &OutfitCanvasManager::switchOnColor)("currentItemTypeID", &OutfitCanvasManager::currentItemTypeID)(
      "canvasRoot", &OutfitCanvasManager::canvasRoot)("closeButton", &OutfitCanvasManager::closeButton);
}

namespace {
// Joins a prefix with an item id or a type number, so every item and type has a settings key of
// its own.
std::string Key(const char* prefix, int id) { return prefix + std::to_string(id); }
}  // namespace

// Moves the object and all its descendants, using a stack of its own instead of recursion. A
// negative layer number leaves the layers as they are.
void OutfitCanvasManager::MoveToPreviewLayer(engine::Object* root) {
  const int layer = engine::Layers::NameToLayer("preview");
  if (!root || layer < 0) return;
  std::vector<engine::Object*> stack{root};
  while (!stack.empty()) {
    engine::Object* o = stack.back();
    stack.pop_back();
    o->layer = layer;
    for (engine::Transform* c : o->transform()->children()) stack.push_back(c->gameObject());
  }
}

void OutfitCanvasManager::Awake() {
  instance_ = this;
  if (SAController* a = animationController.get()) MoveToPreviewLayer(a->gameObject());
  IOutfitChoice::Register(this);
  // The hooks are static and look `instance_` up when called instead of capturing this manager, so
  // they act on whichever manager is current.
  CanvasController::links.OutfitCanvasManager_Show = [](bool v) {
    if (instance_) instance_->Show(v);
  };
  RoleHooks::applySavedOutfit = [](SPlayer* p) {
    if (instance_ && p) instance_->ApplyOutfitToPlayer(p->controller.get());
  };
}

namespace {
void OnClick(engine::Object* o, std::function<void()> fn) {
  if (auto* b = o ? o->GetComponent<engine::Button>() : nullptr) b->onClick.AddListener(std::move(fn));
}
}  // namespace

void OutfitCanvasManager::Start() {
  // The listeners hold a Ref and test it on each click, so they do nothing once it no longer leads
  // to a manager.
  engine::Ref<OutfitCanvasManager> self(this);
  OnClick(closeButton.get(), [self] {
    if (CanvasController::instance)
      CanvasController::instance->ActivateOutfitMenu(false);
    else if (self)
      self->Show(false);
  });
  OnClick(lockedItemBuyButton.get(), [self] {
    if (self) self->PurchaseSelectedItem();
  });
  OnClick(unlockedItemBuyButton.get(), [self] {
    if (self) self->PurchaseSelectedItem();
  });
  OnClick(rewardedPurchaseButton.get(), [self] {
    if (self) self->PurchaseSelectedItemRewarded();
  });
  for (size_t t = 0; t < itemTypeSwitches.size(); ++t)
    if (auto* img = itemTypeSwitches[t].get())
      OnClick(img->gameObject(), [self, t] {
        if (self) self->SwitchToItemType(static_cast<int>(t));
      });
  // Show can come before Start and has then initialized the shop already; a refresh is enough.
  if (initialized)
    UpdateData();
  else
    Initialize();
}

void OutfitCanvasManager::OnDestroy() {
  IOutfitChoice::Unregister(this);
  // When another manager has taken over, the hooks serve that one and must stay.
  if (instance_ == this) {
    instance_ = nullptr;
    CanvasController::links.OutfitCanvasManager_Show = nullptr;
    RoleHooks::applySavedOutfit = nullptr;
  }
}

void OutfitCanvasManager::EnableCameras(bool on) {
  if (auto* c = canvasCamera.get()) c->set_enabled(on);
  if (auto* c = outfitCamera.get()) c->set_enabled(on);
}

void OutfitCanvasManager::Show(bool activate) {
  // Opening or closing ends the wait for an ad, so a request that was never answered does not
  // block the reward button for good.
  adPending_ = false;
  CanvasController* hub = CanvasController::instance;
  if (activate) {
    camerasOff_ = {};
    if (auto* r = canvasRoot.get()) UIAlpha::Lerp(r, true, FadeDuration, true);
    Activate(true);
    EnableCameras(true);
    if (SAController* a = animationController.get()) a->PlayRunIdleAnimation();
    if (hub) hub->ShowLevelScreensUnderShop(false);
    return;
  }
  EffectsManager::PlayClickSound();
  if (auto* r = canvasRoot.get()) UIAlpha::Lerp(r, false, FadeDuration, true);
  // Purchases may have changed the money while the shop covered the game canvas.
  if (GameControllerCanvas::instance) GameControllerCanvas::instance->UpdateMoneyText();
  Activate(false);
  if (hub) hub->ShowLevelScreensUnderShop(true);
  engine::Ref<OutfitCanvasManager> self(this);
  // The cameras keep running for the length of the fade, so the shop stays drawn while it
  // disappears.
  camerasOff_ = CoroutineManager::instance()->RunActionNonDeltaTime(
      [self] {
        if (auto* s = self.get()) s->EnableCameras(false);
      },
      FadeDuration);
}

// Closing puts the outfit on the current player. Opening refreshes the data, scrolls the lists
// back to the top and starts on the first tab.
void OutfitCanvasManager::Activate(bool activate) {
  if (!activate) {
    ApplyOutfitToPlayer(nullptr);
    return;
  }
  if (!initialized)
    Initialize();
  else
    UpdateData();
  for (auto& c : contentHolders)
    if (auto* r = c.get()) r->set_anchoredPosition({r->anchoredPosition().x, 0});
  SwitchToItemType(0);
}

// A null controller stands for the current player's. Without a player, a controller or an
// equipment holder nothing happens.
void OutfitCanvasManager::ApplyOutfitToPlayer(SController* controller) {
  if (!controller)
    if (IPlayerStickman* p = IPlayerStickman::current()) controller = p->GetController();
  if (!controller) return;
  EquipmentPlayerHolder* holder = controller->equipmentHolder.get();
  if (!holder) return;
  holder->EquipAnimationController();
  holder->EquipPhysicsController();
  controller->ShowSPhysicsObjectGraphics(false);
}

// Returns the stored worn id of type t, or t * 100 when it is missing or does not fit. For type 2
// with four items, 203 is kept, while 205 (no such index) and 305 (another type) both become 200.
int OutfitCanvasManager::StoredWornID(int t) {
  int w = Settings::GetInt(Key(TypeItemKey, t), t * 100);
  // The test for a negative id is needed: -5 / 100 is 0 in C++, so -5 would otherwise pass as an
  // item of type 0.
  const bool valid = t >= 0 && t < static_cast<int>(items.size()) && w >= 0 && w / 100 == t &&
                     w % 100 < static_cast<int>(items[static_cast<size_t>(t)].itemsData.size());
  return valid ? w : t * 100;
}

std::vector<engine::Object*> OutfitCanvasManager::PlayerCurrentEquipedItems() {
  std::vector<engine::Object*> out;
  for (int t = 0; t < static_cast<int>(items.size()); ++t) {
    int id = StoredWornID(t);
    // GetItem cannot return null here: an id with an index above 0 has passed the range check in
    // StoredWornID, and the fallback has index 0.
    if (id % 100 > 0)
      if (engine::Object* tpl = GetItem(id)->outfitTemplate.get()) out.push_back(tpl);
  }
  return out;
}

void OutfitCanvasManager::Initialize() {
  initialized = true;
  // Pieces on the preview are taken off before the list is refilled, as their references would be
  // lost with it.
  UndressPreview();
  currentModelEquipedItems.assign(items.size(), {});
  // Must be ready before the first UpdateGraphics, which divides the totals by these values.
  maxPropertyValues = CalculateMaxPropertyValues();
  // A list filled in the scene is used as it is; otherwise the cards are gathered from the tab
  // groups.
  if (outfitItemButtons.empty())
    for (auto& g : itemTypeGroups)
      if (engine::Object* o = g.get())
        for (auto* b : o->GetComponentsInChildren<OutfitItemButton>(true)) outfitItemButtons.emplace_back(b);
  for (auto& b : outfitItemButtons)
    if (auto* bb = b.get()) {
      if (!bb->manager) bb->manager = this;
      DrawCard(bb);
    }
  SwitchToItemType(currentItemTypeID);
  UpdateData();
}

void OutfitCanvasManager::DrawCard(OutfitItemButton* button) {
  // The card shows a flat copy of its piece.
  OutfitItemData* item = GetItem(button->itemID);
  engine::Transform* holder = button->transform()->Find("ItemIconHolder");
  engine::Object* tpl = item ? item->outfitTemplate.get() : nullptr;
  auto* rect = holder ? holder->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  // A holder that already has children was drawn before, so a repeated call adds no second icon.
  if (!tpl || !rect || holder->childCount() > 0) return;
  engine::Object* copy = engine::Object::Instantiate(tpl);
  if (auto* piece = copy ? copy->GetComponent<OutfitItem>() : nullptr) piece->EquipUIImage(rect);
  if (copy) engine::Object::DestroyImmediate(copy);
}

// The order matters: loading settles the states and the selection that the other two steps show.
// Loading also sets each type's selection back to the worn item, so a try-on does not outlast this
// call.
void OutfitCanvasManager::UpdateData() {
  LoadData();
  UpdateGraphics();
  UpdateStickmanModel();
}

void OutfitCanvasManager::LoadData() {
  for (auto& type : items)
    for (size_t i = 0; i < type.itemsData.size(); ++i) {
      OutfitItemData& item = type.itemsData[i];
      int s = Settings::GetInt(Key(ItemStateKey, item.outfitItemID), 0);
      if (s < 0 || s > 2) s = 0;  // not a state of ours: as never stored
      // The first item of a type is never locked: a stored 0 or 1 gives unlocked and a stored 2
      // gives equiped.
      if (i == 0)
        item.state = s < 2 ? OutfitItemPurchaseState::unlocked : static_cast<OutfitItemPurchaseState>(s);
      else
        item.state = static_cast<OutfitItemPurchaseState>(s);
      if (item.purchaseType == ItemPurchaseType::rewarded)
        item.adsAmount = Settings::GetInt(Key(ItemAdsKey, item.outfitItemID), item.adsAmount);
    }
  for (int t = 0; t < static_cast<int>(items.size()); ++t) {
    OutfitItemTypeData& type = items[static_cast<size_t>(t)];
    const int w = StoredWornID(t);
    // The type's stored id decides what is worn, not the item states. If that id is 203 and item
    // 205 was also stored as worn, 205 drops to unlocked and 203 becomes equiped.
    type.equipedItemID = type.selectedItemID = w;
    // One worn item per type: another marked worn is only owned.
    for (auto& item : type.itemsData)
      if (item.state == OutfitItemPurchaseState::equiped) item.state = OutfitItemPurchaseState::unlocked;
    if (OutfitItemData* worn = GetItem(w)) worn->state = OutfitItemPurchaseState::equiped;
    PutSelectionFrame(t, GetButton(w));
  }
}

void OutfitCanvasManager::SaveData() {
  // States, ad counts and worn ids go into one transaction because LoadData reads them as a whole.
  Settings::Transaction tx;
  for (auto& type : items)
    for (auto& item : type.itemsData) {
      Settings::SetInt(Key(ItemStateKey, item.outfitItemID), static_cast<int>(item.state));
      if (item.purchaseType == ItemPurchaseType::rewarded)
        Settings::SetInt(Key(ItemAdsKey, item.outfitItemID), item.adsAmount);
    }
  for (int t = 0; t < static_cast<int>(items.size()); ++t)
    Settings::SetInt(Key(TypeItemKey, t), items[static_cast<size_t>(t)].equipedItemID);
  Settings::Save();
  tx.Commit();
}

// Splits the id, so 203 is item 3 of type 2; null when either part is out of range. The pointer
// leads into `items` and must not be kept across a change of those vectors.
OutfitItemData* OutfitCanvasManager::GetItem(int id) {
  if (id < 0) return nullptr;
  size_t t = static_cast<size_t>(id / 100), i = static_cast<size_t>(id % 100);
  if (t >= items.size() || i >= items[t].itemsData.size()) return nullptr;
  return &items[t].itemsData[i];
}

OutfitItemButton* OutfitCanvasManager::GetButton(int id) const {
  for (auto& b : outfitItemButtons)
    if (OutfitItemButton* bb = b.get(); bb && bb->itemID == id) return bb;
  return nullptr;
}

// Counts through the types in order. With four items in the first type, order 5 is the second item
// of the next. Returns a copy, or a default item when the number is out of range.
OutfitItemData OutfitCanvasManager::GetItemByOrder(int orderID) const {
  int k = 0;
  for (auto& type : items)
    for (auto& item : type.itemsData)
      if (k++ == orderID) return item;
  return {};
}

OutfitItemData* OutfitCanvasManager::Selected() {
  if (currentItemTypeID < 0 || currentItemTypeID >= static_cast<int>(items.size())) return nullptr;
  return GetItem(items[static_cast<size_t>(currentItemTypeID)].selectedItemID);
}

// Each type has one frame that moves from card to card. A null button, as GetButton returns for an
// item without a card, leaves the frame where it was.
void OutfitCanvasManager::PutSelectionFrame(int type, OutfitItemButton* button) {
  if (type < 0 || type >= static_cast<int>(selectionFrames.size()) || !button) return;
  engine::RectTransform* frame = selectionFrames[static_cast<size_t>(type)].get();
  if (!frame) return;
  frame->transform()->SetParent(button->transform(), false);
  frame->transform()->SetAsFirstSibling();
  // Position and scale are set again after the change of parent, so the frame sits alike on every
  // card.
  frame->set_anchoredPosition({0, 0});
  frame->transform()->set_localScale({1, 1, 1});
}

// Redraws the open tab's cards, then the bars, texts and buy buttons for its selected item. It
// leaves the selection alone, so it can show a try-on.
void OutfitCanvasManager::UpdateGraphics() {
  if (currentItemTypeID < 0 || currentItemTypeID >= static_cast<int>(items.size())) return;
  OutfitItemTypeData& tab = items[static_cast<size_t>(currentItemTypeID)];
  for (auto& item : tab.itemsData) {
    OutfitItemButton* b = GetButton(item.outfitItemID);
    if (!b) continue;
    // The cast keeps the number, so both enums must number their states alike.
    b->SetButtonState(static_cast<OutfitItemButtonState>(item.state));
    if (item.purchaseType == ItemPurchaseType::money) {
      b->SetPurchaseType(ItemPurchaseType::money, item.price);
      b->SetPrice(std::to_string(item.price) + "$");
    } else {
      b->SetPurchaseType(ItemPurchaseType::rewarded,
                         Settings::GetInt(Key(ItemAdsKey, item.outfitItemID), item.adsAmount));
    }
  }
  OutfitItemData* s = Selected();
  if (!s) return;
  for (auto& prop : s->properties)
    for (auto& d : propertyDisplayers)
      if (OutfitPropertyDisplayer* dd = d.get(); dd && dd->PropertyName() == prop.GetPropertyName()) {
        dd->SetPropertyValue(prop.GetValue());
        break;
      }
  // The totals are shares of the best possible outfit: a sum of 30 against a maximum of 120 shows
  // 0.25. A maximum of zero or less shows 0 instead of being divided by.
  auto p = CalculateCurrentItemsProperties();
  for (size_t k = 0; k < totalPropertyDisplayers.size() && k < p.size(); ++k)
    if (auto* d = totalPropertyDisplayers[k].get())
      d->SetPropertyValue(maxPropertyValues[k] > 0 ? p[k] / maxPropertyValues[k] : 0);
  if (auto* t = itemNameText.get()) t->text = s->outfitItemName;
  const bool locked = s->state == OutfitItemPurchaseState::locked;
  const bool money = s->purchaseType == ItemPurchaseType::money;
  if (locked && money) {
    if (auto* t = itemPriceText.get()) t->text = std::to_string(s->price) + "$";
  } else if (locked) {
    if (auto* t = leftAdsCount.get()) t->text = std::to_string(s->adsAmount);
  } else if (auto* t = itemPriceText.get()) {
    t->text = engine::Localization::Get(OwnedLabelKey);
  }
  // The three conditions exclude each other, so exactly one of the buttons is meant to show: buy
  // for money, watch an ad, or wear.
  if (auto* o = lockedItemBuyButton.get()) o->SetActive(locked && money);
  if (auto* o = rewardedPurchaseButton.get()) o->SetActive(locked && !money);
  if (auto* o = unlockedItemBuyButton.get()) o->SetActive(!locked);
  if (auto* t = moneyText.get()) t->text = GameData::GetFormatedMoneyText();
}

// Adds up the best value of each type, since one item per type can be worn: bests of 5 and 7 give
// 12.
std::array<float, OutfitCanvasManager::PropertiesCount> OutfitCanvasManager::CalculateMaxPropertyValues() const {
  std::array<float, PropertiesCount> out{};
  for (size_t k = 0; k < out.size(); ++k)
    for (auto& type : items) {
      float best = 0;
      // Lets the first value replace the starting 0, so a type holding just -3 and -1 contributes
      // -1.
      bool any = false;
      for (auto& item : type.itemsData)
        if (k < item.properties.size()) {
          best = any ? std::max(best, item.properties[k].value) : item.properties[k].value;
          any = true;
        }
      out[k] += best;
    }
  return out;
}

// Sums the selected items, not the worn ones, so the totals follow a try-on. A property an item
// lacks adds nothing.
std::array<float, OutfitCanvasManager::PropertiesCount> OutfitCanvasManager::CalculateCurrentItemsProperties() {
  std::array<float, PropertiesCount> out{};
  for (auto& type : items)
    if (OutfitItemData* sel = GetItem(type.selectedItemID))
      for (size_t k = 0; k < out.size() && k < sel->properties.size(); ++k) out[k] += sel->properties[k].value;
  return out;
}

// `k` is not checked and must be below PropertiesCount. The maximum is worked out anew, so the
// result does not depend on Initialize having run.
float OutfitCanvasManager::PercentOf(int k) {
  auto cur = CalculateCurrentItemsProperties();
  auto max = CalculateMaxPropertyValues();
  return max[static_cast<size_t>(k)] > 0 ? cur[static_cast<size_t>(k)] / max[static_cast<size_t>(k)] : 0;
}

// Maps each type to property 2 of its worn item. A type whose item is missing or has fewer than
// three properties gets no entry.
std::map<int, float> OutfitCanvasManager::GetWeights() {
  std::map<int, float> out;
  for (int t = 0; t < static_cast<int>(items.size()); ++t)
    if (OutfitItemData* w = GetItem(items[static_cast<size_t>(t)].equipedItemID); w && w->properties.size() > 2)
      out[t] = w->properties[2].value;
  return out;
}
float OutfitCanvasManager::GetBulletProtectionPercent() { return PercentOf(0); }
float OutfitCanvasManager::GetCollisionProtectionPercent() { return PercentOf(1); }
float OutfitCanvasManager::GetAgilityPercent() { return PercentOf(3); }

void OutfitCanvasManager::UndressPreview() {
  for (auto& slot : currentModelEquipedItems)
    if (OutfitItem* i = slot.get()) i->Unequip();
  for (auto& slot : currentModelEquipedItems) slot.reset();
}

// Dresses the preview from the selected ids, so try-ons show on it. The old pieces come off first,
// even when there is no preview to dress again.
void OutfitCanvasManager::UpdateStickmanModel() {
  UndressPreview();
  currentModelEquipedItems.resize(items.size());
  SAController* preview = animationController.get();
  if (!preview) return;
  for (size_t t = 0; t < items.size(); ++t) {
    int id = items[t].selectedItemID;
    if (id % 100 == 0) continue;
    OutfitItemData* item = GetItem(id);
    engine::Object* tpl = item ? item->outfitTemplate.get() : nullptr;
    engine::Object* copy = tpl ? engine::Object::Instantiate(tpl) : nullptr;
    OutfitItem* piece = copy ? copy->GetComponent<OutfitItem>() : nullptr;
    // A template without an OutfitItem cannot be worn; its copy is destroyed so that it does not
    // stay in the scene.
    if (!piece) {
      if (copy) engine::Object::Destroy(copy);
      continue;
    }
    piece->Equip(EquipTargetType::animation_model, preview, nullptr, SOrientation::right);
    currentModelEquipedItems[t] = piece;
  }
}

// Also used with the tab that is already open: the groups and scrolling are then left alone, but
// the selection returns to the worn item and everything is redrawn.
void OutfitCanvasManager::SwitchToItemType(int t) {
  EffectsManager::PlayClickSound();
  if (t < 0 || t >= static_cast<int>(items.size())) return;
  const int old = currentItemTypeID;
  if (t != old) {
    if (old >= 0 && old < static_cast<int>(itemTypeGroups.size()))
      if (auto* g = itemTypeGroups[static_cast<size_t>(old)].get()) g->SetActive(false);
    if (t < static_cast<int>(itemTypeGroups.size()))
      if (auto* g = itemTypeGroups[static_cast<size_t>(t)].get()) g->SetActive(true);
    // The new tab takes over the old one's scroll position, provided both have a scroll view.
    if (old >= 0 && old < static_cast<int>(scrollRects.size()) && t < static_cast<int>(scrollRects.size()))
      if (auto* a = scrollRects[static_cast<size_t>(old)].get())
        if (auto* b = scrollRects[static_cast<size_t>(t)].get()) b->set_verticalNormalizedPosition(a->verticalNormalizedPosition());
  }
  // Try-ons end with the tab.
  for (int k : {old, t})
    if (k >= 0 && k < static_cast<int>(items.size()))
      items[static_cast<size_t>(k)].selectedItemID = items[static_cast<size_t>(k)].equipedItemID;
  // The old switch is turned off before the new one is turned on. When both are the same tab, the
  // second step undoes the first; the other way round it would end up looking off.
  if (old >= 0 && old < static_cast<int>(itemTypeSwitches.size()))
    if (auto* img = itemTypeSwitches[static_cast<size_t>(old)].get()) {
      img->transform()->SetAsFirstSibling();
      img->color = switchOffColor;
    }
  if (t < static_cast<int>(itemTypeSwitches.size()))
    if (auto* img = itemTypeSwitches[static_cast<size_t>(t)].get()) {
      img->transform()->SetAsLastSibling();
      img->color = switchOnColor;
      if (UIUtils* u = UIUtils::instance())
        u->StartAnimation(img->transform(), UIUtils::ButtonClickTweenDuration,
                          UIUtils::ButtonClickTweenConfig(img->transform()->localScale()));
    }
  // Set before UpdateData, because UpdateGraphics draws the tab named here.
  currentItemTypeID = t;
  UpdateData();
}

// Puts an item on and makes it owned, without asking whether it was locked; callers decide that.
// Wear(203) with 201 worn leaves 201 unlocked, 203 equiped and both ids of type 2 at 203.
void OutfitCanvasManager::Wear(int id) {
  const int type = id / 100;
  if (type < 0 || type >= static_cast<int>(items.size())) return;
  OutfitItemTypeData& tab = items[static_cast<size_t>(type)];
  if (OutfitItemData* prev = GetItem(tab.equipedItemID); prev && tab.equipedItemID != id)
    prev->state = OutfitItemPurchaseState::unlocked;
  if (OutfitItemData* item = GetItem(id)) item->state = OutfitItemPurchaseState::equiped;
  tab.equipedItemID = tab.selectedItemID = id;
  // Saving comes first, as UpdateData would otherwise read the former outfit back.
  SaveData();
  UpdateData();
}

// An owned item is worn at once, while a locked one is just tried on and its price or ad count
// shown.
void OutfitCanvasManager::HandleItemClick(int id, OutfitItemButton* button) {
  EffectsManager::PlayClickSound();
  OutfitItemData* item = GetItem(id);
  if (!item) return;
  const int type = id / 100;
  // The type needs no check of its own, since GetItem has already found the item.
  items[static_cast<size_t>(type)].selectedItemID = id;
  PutSelectionFrame(type, button);
  if (item->state == OutfitItemPurchaseState::unlocked) {
    Wear(id);
    return;
  }
  // UpdateData would not do here: it sets the selection back to the worn item and so ends the
  // try-on.
  UpdateGraphics();
  UpdateStickmanModel();
}

// Returns the selected item while it is still locked, for the caller to sell. An owned item is put
// on instead and a worn one is left alone, both giving null.
OutfitItemData* OutfitCanvasManager::LockedSelection() {
  EffectsManager::PlayClickSound();
  OutfitItemData* s = Selected();
  if (!s || s->state == OutfitItemPurchaseState::equiped) return nullptr;
  if (s->state == OutfitItemPurchaseState::unlocked) {
    Wear(s->outfitItemID);  // both buttons wear an owned item
    return nullptr;
  }
  return s;
}

void OutfitCanvasManager::PurchaseSelectedItem() {
  OutfitItemData* s = LockedSelection();
  if (!s) return;
  DialogWindow* dialog = DialogWindow::instance;
  if (!dialog) return;
  // The id and price are copied because the answer comes later, when the item pointer may no
  // longer hold.
  const int id = s->outfitItemID;
  const int price = s->price;
  auto notEnough = [dialog] {
    dialog->ShowDefaultNotification(engine::Localization::Get("NOT_ENOUGH_MONEY"), engine::Localization::Get("OK"),
                                    nullptr);
  };
  if (Economy::instance()->money() < price) {
    notEnough();
    return;
  }
  engine::Ref<OutfitCanvasManager> self(this);
  auto yes = [self, id, price, notEnough] {
    OutfitCanvasManager* m = self.get();
    if (!m) return;
    Economy* economy = Economy::instance();
    // The money may have gone while the question was open.
    if (economy->money() < price) {
      notEnough();
      return;
    }
    OutfitItemData* item = m->GetItem(id);
    // The item may have been unlocked while the question was open; it is then not charged for.
    if (!item || item->state != OutfitItemPurchaseState::locked) return;
    {
      // Payment and item belong to one transaction: 500 with a price of 300 leaves 200 and the
      // item worn. If the commit fails, money and items are read back from the store, so memory
      // matches it again, and no purchase sound plays.
      Settings::Transaction tx;
      economy->set_money(economy->money() - price);
      m->Wear(id);
      if (!tx.Commit()) {
        economy->ReloadFromStore();
        m->UpdateData();
        return;
      }
    }
    EffectsManager::instance()->PlayPurchaseSound();
  };
  dialog->ShowWindow(engine::Localization::Get("BUY_QUESTION"),
                     {DialogButtonSettings(engine::Localization::Get("NO"), dialog->defaultNoColor, nullptr),
                      DialogButtonSettings(engine::Localization::Get("YES"), dialog->defaultYesColor, yes)});
}

void OutfitCanvasManager::PurchaseSelectedItemRewarded() {
  OutfitItemData* s = LockedSelection();
  if (!s) return;
  if (adPending_) return;  // one ad at a time
  // Set before the request, so that an answer arriving during the call can clear it; set
  // afterwards, it would stay on.
  adPending_ = true;
  engine::Ref<OutfitCanvasManager> self(this);
  const int id = s->outfitItemID;  // the reward goes to the item asked for
  const bool taken = ILevelServices::current()->ShowInterstitialWithReward(AdPlacement, [self, id](int result) {
    OutfitCanvasManager* m = self.get();
    if (!m) return;
    // Cleared ahead of the checks, so the button works again after a failed ad too.
    m->adPending_ = false;
    if (result < 0) {
      if (DialogWindow* d = DialogWindow::instance)
        d->ShowDefaultNotification(engine::Localization::Get("VIDEO_ERROR_TRY_LATER"), engine::Localization::Get("OK"),
                                   nullptr);
      return;
    }
    OutfitItemData* item = m->GetItem(id);
    if (!item || item->state != OutfitItemPurchaseState::locked) return;
    // Counts down the ads still to watch. From 3, the first ad stores 2, the second stores 1, and
    // the third finds 1 and unlocks the item.
    const int n = Settings::GetInt(Key(ItemAdsKey, id), item->adsAmount);
    if (n <= 1) {
      // Zeroed before Wear, which saves the count along with the new state.
      item->adsAmount = 0;
      m->Wear(id);  // the last ad unlocks and wears it
      return;
    }
    item->adsAmount = n - 1;
    // Saved before the refresh, because both LoadData and the card's label take the count from
    // Settings.
    m->SaveData();
    m->UpdateData();
  });
  // A refused request never answers: the next press may ask again.
  if (!taken) adPending_ = false;
}
