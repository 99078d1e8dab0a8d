/*
 * Runs the device shop: it loads which devices are owned and which is equipped, lets the player
 * pick one, and sells locked ones for money or rewarded ads. Opening loads the stored states into
 * the units and their cards; a card press selects or equips, then redraws the details and saves.
 * The purchase button acts on currentSelectedUnit, while currentEquipedUnit is what gets stored as
 * the choice. Both point into equipmentUnits, so that vector must not be resized while they are in
 * use. Delayed answers from ads and dialogs find their unit again by name.
 */
#include "ui/shops/SpecialEquipmentMenu.h"

#include "core/effects/EffectsManager.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "core/util/Log.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/locale/Localization.h"
#include "ui/panel/BeforeGameCanvas.h"
#include "engine/ui/Selectable.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "levels/seams/ILevelServices.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/hub/CanvasController.h"
#include "ui/shops/SpecialEquipmentButton.h"

TUMBLER_COMPONENT(SpecialEquipmentMenu);
TUMBLER_COMPONENT(SpecialEquipmentButton);

using engine::Settings;

void SpecialEquipmentMenu::Describe(engine::Fields<SpecialEquipmentMenu> f) {
  f("equipmentUnits", &SpecialEquipmentMenu::equipmentUnits)("canvasRoot", &SpecialEquipmentMenu::canvasRoot)(
      "closeButton", &SpecialEquipmentMenu::closeButton)(
      "selectionFrame", &SpecialEquipmentMenu::selectionFrame)("moneyText", &SpecialEquipmentMenu::moneyText)(
      "equipmentNameText", &SpecialEquipmentMenu::equipmentNameText)(
      "equipmentPriceText", &SpecialEquipmentMenu::equipmentPriceText)(
      "equipmentLeftAdsText", &SpecialEquipmentMenu::equipmentLeftAdsText)(
      "purchaseButton", &SpecialEquipmentMenu::purchaseButton)(
      "moneyPurchaseButton", &SpecialEquipmentMenu::moneyPurchaseButton)(
      "rewardedPurchaseButton", &SpecialEquipmentMenu::rewardedPurchaseButton);
}

// Gives the hub its way to reach this menu through links. Each link holds a Ref and tests it when
// called, so a call made once the menu is gone does nothing.
void SpecialEquipmentMenu::Awake() {
  engine::Ref<SpecialEquipmentMenu> self(this);
  auto& l = CanvasController::links;
  l.SpecialEquipmentMenu_SetInstance = [self] {
    if (auto* s = self.get()) instance = s;
  };
  l.SpecialEquipmentMenu_LoadData = [self] {
    if (auto* s = self.get()) s->LoadData();
  };
  l.SpecialEquipmentMenu_SaveData = [self] {
    if (auto* s = self.get()) s->SaveData();
  };
  l.SpecialEquipmentMenu_Show = [self](bool v) {
    if (auto* s = self.get()) s->Show(v);
  };
  instance = this;
  // Cards look up their unit through this pointer. It is set before LoadData pushes states into
  // them, or they would draw a price of zero.
  for (auto& u : equipmentUnits)
    if (auto* b = u.button.get()) b->equipmentMenu = this;
}

// The close button goes through the hub when there is one and hides the menu directly otherwise.
void SpecialEquipmentMenu::Start() {
  engine::Ref<SpecialEquipmentMenu> self(this);
  if (auto* b = closeButton ? closeButton->GetComponent<engine::Button>() : nullptr)
    b->onClick.AddListener([self] {
      if (CanvasController::instance)
        CanvasController::instance->ActivateSpecialEquipmentMenu(false);
      else if (self)
        self->Show(false);
    });
  if (auto* b = purchaseButton ? purchaseButton->GetComponent<engine::Button>() : nullptr)
    b->onClick.AddListener([self] {
      if (self) self->PurchaseButtonClick();
    });
}

void SpecialEquipmentMenu::OnDestroy() {
  // A menu that is no longer the current instance leaves the links alone, as they may belong to
  // the one that replaced it.
  if (instance != this) return;
  instance = nullptr;
  auto& l = CanvasController::links;
  l.SpecialEquipmentMenu_SetInstance = nullptr;
  l.SpecialEquipmentMenu_LoadData = nullptr;
  l.SpecialEquipmentMenu_SaveData = nullptr;
  l.SpecialEquipmentMenu_Show = nullptr;
}

void SpecialEquipmentMenu::Show(bool show) {
  // Cleared on opening and closing alike, so an ad that never answered does not block purchases
  // for good.
  adPending_ = false;
  CanvasController* hub = CanvasController::instance;
  if (show) {
    if (hub) hub->ShowLevelScreensUnderShop(false);
    if (auto* r = canvasRoot.get()) UIAlpha::Lerp(r, true, FadeDuration, true);
    if (!initialized)
      InitializeStart();
    else
      InitializeUpdate();
    return;
  }
  EffectsManager::PlayClickSound();
  if (hub) hub->ShowLevelScreensUnderShop(true);
  if (GameControllerCanvas::instance) GameControllerCanvas::instance->UpdateMoneyText();
  if (auto* r = canvasRoot.get()) UIAlpha::Lerp(r, false, FadeDuration, true);
  // The next opening therefore takes InitializeStart again. InitializeUpdate is reached only when
  // Show(true) comes twice with no close between.
  initialized = false;
  SaveData();
  if (BeforeGameCanvas* panel = BeforeGameCanvas::instance) panel->UpdateSpecialEquipmentIcon();
  UpdateMoneyText();
}

void SpecialEquipmentMenu::InitializeStart() {
  Log::Info("Start");
  initialized = true;
  LoadData();
  UpdateInfo();
}

void SpecialEquipmentMenu::InitializeUpdate() {
  Log::Info("Update");
  LoadData();
  UpdateInfo();
}

// The first unit with the name wins, and null means there is none. The result points into
// equipmentUnits and lasts only while that vector is not resized.
SpecialEquipmentMenuUnit* SpecialEquipmentMenu::GetSpecialEquipmentUnit(const std::string& unitName) {
  for (auto& u : equipmentUnits)
    if (u.equipmentName == unitName) return &u;
  return nullptr;
}

// Rebuilds the units from the store and repairs states that disagree with the chosen name. Say
// units none, A and B are stored as 0, 2 and 2 with A chosen: A stays at 2, B drops to 1 as owned
// but not equipped, and none rises to 1. The repaired values are written back, so the store and
// the cards agree afterwards.
void SpecialEquipmentMenu::LoadData() {
  Settings::Transaction tx;
  std::string name = Settings::GetString(CurrentKey, DefaultEquipment);
  // A stored name that names no device means the first one.
  if (!GetSpecialEquipmentUnit(name) && !equipmentUnits.empty()) name = equipmentUnits[0].equipmentName;
  // Written before the loop, so the loop reads 2 for the chosen device even if nothing was stored
  // for it.
  Settings::SetInt(Key(PurchaseKey, name), 2);
  Log::Info(name);
  currentEquipedUnit = currentSelectedUnit = GetSpecialEquipmentUnit(name);
  for (size_t i = 0; i < equipmentUnits.size(); ++i) {
    SpecialEquipmentMenuUnit& u = equipmentUnits[i];
    int a = Settings::GetInt(Key(PurchaseKey, u.equipmentName), 0);
    if (a == 2 && &u != currentEquipedUnit) {
      Settings::SetInt(Key(PurchaseKey, u.equipmentName), 1);
      a = 1;
    } else if (i == 0 && a == 0) {
      // Unit 0 ("none") is always owned. Only the chosen device is equipped.
      a = &u == currentEquipedUnit ? 2 : 1;
      Settings::SetInt(Key(PurchaseKey, u.equipmentName), a);
    }
    // The count already in the unit is the fallback, so a device with nothing stored starts from
    // its authored number of ads.
    if (u.purchaseType == ItemPurchaseType::rewarded)
      u.adsCount = Settings::GetInt(Key(LeftAdsKey, u.equipmentName), u.adsCount);
    // The range is checked before the cast; any other stored number leaves the unit and its card
    // as they were.
    if (a >= 0 && a <= 2) {
      u.state = static_cast<EquipmentMenuButtonState>(a);
      if (auto* b = u.button.get()) b->set_state(u.state);
    }
  }
  Settings::Save();
  tx.Commit();
}

// Stores the chosen name and each unit's state. Ad counts are not included: the reward callback
// writes those itself. With no equipped unit, the stored name stays as it is.
void SpecialEquipmentMenu::SaveData() {
  Settings::Transaction tx;
  if (currentEquipedUnit) Settings::SetString(CurrentKey, currentEquipedUnit->equipmentName);
  for (auto& u : equipmentUnits) Settings::SetInt(Key(PurchaseKey, u.equipmentName), static_cast<int>(u.state));
  Settings::Save();
  tx.Commit();
}

// Moves the equipped mark to the given unit. The previous one becomes unlocked, not locked,
// because it is still owned. Nothing is stored here, so callers must follow with SaveData. Null is
// ignored.
void SpecialEquipmentMenu::Equip(SpecialEquipmentMenuUnit* u) {
  if (!u) return;
  if (currentEquipedUnit && currentEquipedUnit != u) {
    currentEquipedUnit->state = EquipmentMenuButtonState::unlocked;
    if (auto* b = currentEquipedUnit->button.get()) b->set_state(EquipmentMenuButtonState::unlocked);
  }
  u->state = EquipmentMenuButtonState::equiped;
  if (auto* b = u->button.get()) b->set_state(EquipmentMenuButtonState::equiped);
  currentEquipedUnit = u;
}

void SpecialEquipmentMenu::WeaponButtonClick(SpecialEquipmentButton* b) {
  EffectsManager::PlayClickSound();
  SpecialEquipmentMenuUnit* u = b ? GetSpecialEquipmentUnit(b->equipmentName) : nullptr;
  if (!u) return;
  switch (u->state) {
    case EquipmentMenuButtonState::locked:
      // A locked device is only selected, which brings up the purchase button for it; an owned one
      // is equipped at once.
      currentSelectedUnit = u;
      break;
    case EquipmentMenuButtonState::unlocked:
      Equip(u);
      currentSelectedUnit = u;
      break;
    case EquipmentMenuButtonState::equiped:
      break;
  }
  UpdateInfo();
  SaveData();
}

// Without a frame, a card or an anchor on the card, the frame stays where it was.
void SpecialEquipmentMenu::SelectButton(SpecialEquipmentButton* b) {
  engine::RectTransform* frame = selectionFrame.get();
  if (!frame || !b || !b->selectionFrameAnchor) return;
  frame->gameObject()->SetActive(true);
  frame->transform()->SetParent(b->selectionFrameAnchor->transform(), false);
  frame->transform()->SetAsFirstSibling();
  // The parent was changed without keeping the world placement, so position and scale are reset
  // here to centre the frame on the new anchor's reference point at normal size.
  frame->set_anchoredPosition({0, 0});
  frame->transform()->set_localScale({1, 1, 1});
}

void SpecialEquipmentMenu::UpdateInfo() {
  if (SpecialEquipmentMenuUnit* u = currentSelectedUnit) {
    Log::Info("Start1");
    if (auto* t = equipmentNameText.get()) t->text = u->equipmentDisplayName;
    const bool locked = u->state == EquipmentMenuButtonState::locked;
    const bool rewarded = u->purchaseType == ItemPurchaseType::rewarded;
    // The purchase button shows only for a locked selection. For an owned one the two variants and
    // their texts are left untouched.
    if (auto* o = purchaseButton.get()) o->SetActive(locked);
    if (locked) {
      if (auto* o = rewardedPurchaseButton.get()) o->SetActive(rewarded);
      if (auto* o = moneyPurchaseButton.get()) o->SetActive(!rewarded);
      if (rewarded) {
        if (auto* t = equipmentLeftAdsText.get()) t->text = std::to_string(u->adsCount);
      } else if (auto* t = equipmentPriceText.get()) {
        t->text = MFormat::MoneyStr(u->price);
      }
    }
    if (auto* b = u->button.get()) SelectButton(b);
  }
  UpdateMoneyText();
}

void SpecialEquipmentMenu::UpdateMoneyText() {
  if (auto* t = moneyText.get()) t->text = GameData::GetFormatedMoneyText();
}

// Buys the selected device if it is still locked. A rewarded device asks for one ad per press and
// counts down in the callback; a money device asks in a dialog and pays in the YES handler. Both
// answers may come much later, so they carry the name and a Ref, and check the unit's state again
// before changing anything.
void SpecialEquipmentMenu::PurchaseButtonClick() {
  EffectsManager::PlayClickSound();
  SpecialEquipmentMenuUnit* u = currentSelectedUnit;
  if (!u || u->state != EquipmentMenuButtonState::locked) return;
  if (UIUtils* uu = UIUtils::instance())
    if (auto* pb = purchaseButton.get())
      uu->StartAnimation(pb->transform(), UIUtils::ButtonClickTweenDuration,
                         UIUtils::ButtonClickTweenConfig(pb->transform()->localScale()));
  const std::string name = u->equipmentName;  // the reward goes to the device asked for
  engine::Ref<SpecialEquipmentMenu> self(this);
  if (u->purchaseType == ItemPurchaseType::rewarded) {
    if (adPending_) return;  // one ad at a time
    adPending_ = true;
    const bool taken = ILevelServices::current()->ShowInterstitialWithReward(AdPlacement, [self, name](int result) {
      SpecialEquipmentMenu* m = self.get();
      if (!m) return;
      // Cleared ahead of the result checks, so a failed ad can be asked for again.
      m->adPending_ = false;
      // Only a negative result is a failure; zero and above count as a watched ad.
      if (result < 0) {
        if (DialogWindow* d = DialogWindow::instance)
          d->ShowDefaultNotification(engine::Localization::Get("VIDEO_ERROR_TRY_LATER"),
                                     engine::Localization::Get("OK"), nullptr);
        return;
      }
      SpecialEquipmentMenuUnit* unit = m->GetSpecialEquipmentUnit(name);
      if (!unit || unit->state != EquipmentMenuButtonState::locked) return;
      // With 3 ads left, two answers bring the count to 2 and then 1; the third finds 1, sets 0
      // and equips the device. A count already at 0 or below also unlocks on the next ad.
      const bool last = unit->adsCount <= 1;
      unit->adsCount = last ? 0 : unit->adsCount - 1;
      {
        // The new count and the states from SaveData go into one transaction, so the count is
        // stored together with the unlock it leads to.
        Settings::Transaction tx;
        Settings::SetInt(Key(LeftAdsKey, name), unit->adsCount);
        if (last) {
          m->Equip(unit);
          Settings::SetString(CurrentKey, name);
        } else if (auto* b = unit->button.get()) {
          // The state does not change; setting it again makes the card redraw its remaining count.
          b->set_state(EquipmentMenuButtonState::locked);
        }
        m->SaveData();
        tx.Commit();
      }
      m->UpdateInfo();
    });
    // A refused request never answers: the next press may ask again.
    if (!taken) adPending_ = false;
    return;
  }
  // Checked before asking, so the dialog does not come up for a device the player can't afford.
  // Exactly enough passes: 500 money for a price of 500 leaves 0.
  if (Economy::instance()->money() < u->price) return;
  DialogWindow* dialog = DialogWindow::instance;
  if (!dialog) return;
  // The price is copied, so the amount charged is the one in force when the dialog opened.
  const int price = u->price;
  auto yes = [self, name, price] {
    SpecialEquipmentMenu* m = self.get();
    if (!m) return;
    Economy* economy = Economy::instance();
    if (economy->money() < price) return;  // spent while asking: nothing
    SpecialEquipmentMenuUnit* unit = m->GetSpecialEquipmentUnit(name);
    if (!unit || unit->state != EquipmentMenuButtonState::locked) return;
    {
      Settings::Transaction tx;
      // Payment, equipping and saving all happen before the commit, so the money and the device
      // are stored together.
      economy->set_money(economy->money() - price);
      m->Equip(unit);
      m->SaveData();
      // By now the money and the units have changed in memory. If the commit fails, both are read
      // back from the store and the details redrawn, and the purchase sound is not played.
      if (!tx.Commit()) {
        economy->ReloadFromStore();
        m->LoadData();
        m->UpdateInfo();
        return;
      }
    }
    m->UpdateInfo();
    EffectsManager::instance()->PlayPurchaseSound();
  };
  dialog->ShowWindow("BUY?", {DialogButtonSettings("NO", dialog->defaultNoColor, nullptr),
                              DialogButtonSettings("YES", dialog->defaultYesColor, yes)});
}

// The card.

void SpecialEquipmentButton::Describe(engine::Fields<SpecialEquipmentButton> f) {
  f("purchaseType", &SpecialEquipmentButton::purchaseType)("_state", &SpecialEquipmentButton::_state)(
      "equipmentName", &SpecialEquipmentButton::equipmentName)("equipmentMenu", &SpecialEquipmentButton::equipmentMenu)(
      "selectionFrameAnchor", &SpecialEquipmentButton::selectionFrameAnchor)(
      "rewardedPurchaseGroup", &SpecialEquipmentButton::rewardedPurchaseGroup)(
      "moneyPurchaseGroup", &SpecialEquipmentButton::moneyPurchaseGroup)("priceText", &SpecialEquipmentButton::priceText)(
      "leftAdsCountText", &SpecialEquipmentButton::leftAdsCountText)("lockedGroup", &SpecialEquipmentButton::lockedGroup)(
      "equipedGroup", &SpecialEquipmentButton::equipedGroup);
}

void SpecialEquipmentButton::Start() {
  if (auto* b = GetComponent<engine::Button>()) {
    engine::Ref<SpecialEquipmentButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* s = self.get()) s->HandleClick();
    });
  }
}

// With no menu set, a press plays only the button animation.
void SpecialEquipmentButton::HandleClick() {
  if (UIUtils* u = UIUtils::instance())
    u->StartAnimation(transform(), UIUtils::ButtonClickTweenDuration, UIUtils::ButtonClickTweenConfig(transform()->localScale()));
  if (SpecialEquipmentMenu* m = equipmentMenu.get()) {
    m->WeaponButtonClick(this);
    m->SelectButton(this);
  }
}

// Works in two steps whose order matters: the purchase type first picks which price group to show,
// then the state hides both groups on an owned card. The other way round, owned cards would show a
// price again.
void SpecialEquipmentButton::UpdateButton() {
  SpecialEquipmentMenu* m = equipmentMenu.get();
  SpecialEquipmentMenuUnit* u = m ? m->GetSpecialEquipmentUnit(equipmentName) : nullptr;
  // The unit's purchase type overrides the card's own, which is used only when no unit is found.
  if (u) purchaseType = u->purchaseType;
  auto show = [](const engine::Ref<engine::Object>& o, bool v) {
    if (auto* p = o.get()) p->SetActive(v);
  };
  if (purchaseType == ItemPurchaseType::rewarded) {
    const int left = u ? u->adsCount : 0;
    // The ads group disappears at 0 left, even while the card is still locked.
    show(rewardedPurchaseGroup, left > 0);
    show(moneyPurchaseGroup, false);
    if (auto* t = leftAdsCountText.get()) t->text = std::to_string(left);
  } else {
    show(rewardedPurchaseGroup, false);
    show(moneyPurchaseGroup, true);
    if (auto* t = priceText.get()) t->text = MFormat::MoneyStr(u ? u->price : 0);
  }
  switch (_state) {
    case EquipmentMenuButtonState::locked:
      show(lockedGroup, true);
      show(equipedGroup, false);
      break;
    case EquipmentMenuButtonState::unlocked:
      show(lockedGroup, false);
      show(equipedGroup, false);
      show(rewardedPurchaseGroup, false);
      show(moneyPurchaseGroup, false);
      break;
    case EquipmentMenuButtonState::equiped:
      show(lockedGroup, false);
      show(equipedGroup, true);
      show(rewardedPurchaseGroup, false);
      show(moneyPurchaseGroup, false);
      break;
  }
}
