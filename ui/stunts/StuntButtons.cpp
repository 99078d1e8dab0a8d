/*
 * Draws the two kinds of stunt widget, list button and slot, and turns pointer input into
 * callbacks. Neither widget decides what a click or drag means: it fires a std::function that
 * StuntUI_v2 has set. What they show comes from the catalogue entry and the save document at the
 * time Draw is called, so they have to be redrawn after a change.
 */
#include "core/save/GameData_v2.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/tween/Tweens.h"
#include "levels/game/Economy.h"
#include "ui/stunts/StuntButton_v2.h"
#include "ui/stunts/StuntManager_v2.h"
#include "ui/stunts/StuntSlot.h"

TUMBLER_COMPONENT(StuntButton_v2);
TUMBLER_COMPONENT(StuntSlot);

namespace {
// Calling an empty std::function throws, so a callback nobody has set is skipped.
void Fire(const std::function<void()>& f) {
  if (f) f();
}
void Show(const engine::Ref<engine::Object>& o, bool v) {
  if (auto* p = o.get()) p->SetActive(v);
}
}  // namespace

void StuntButton_v2::Describe(engine::Fields<StuntButton_v2> f) {
  f("stuntNameText", &StuntButton_v2::stuntNameText)("stuntPriceText", &StuntButton_v2::stuntPriceText)(
      "stuntImage", &StuntButton_v2::stuntImage)("lockImage", &StuntButton_v2::lockImage)(
      "notification", &StuntButton_v2::notification)("canvasGroup", &StuntButton_v2::canvasGroup);
}

// rootT is not listed in Describe; it is looked up on the button's own object.
void StuntButton_v2::Awake() { rootT = GetComponent<engine::RectTransform>(); }

void StuntButton_v2::Draw() {
  if (!info) return;
  if (auto* i = stuntImage.get()) i->sprite = info->icon;
  if (auto* t = stuntNameText.get()) t->text = engine::Localization::Get(info->stuntName_LKey());
  if (auto* t = stuntPriceText.get()) t->text = MFormat::MoneyStr(info->price);
  Show(notification, false);
  const bool owned = StuntManager_v2::IsOwned(info->stuntName());
  Show(lockImage, !owned);
  // The badge was hidden above and comes back only for a stunt not yet owned. With a price of 500,
  // money of 500 shows it and 499 does not.
  if (!owned && Economy::instance()->money() >= info->price) Show(notification, true);
  bool slotted = false;
  if (GameData_v2::data)
    for (auto& s : GameData_v2::data->stuntSlots) slotted |= s.stuntName == info->stuntName();
  // A stunt already in a slot is faded and lets raycasts through, so its button cannot be dragged
  // into a second slot.
  if (auto* g = canvasGroup.get()) {
    g->alpha = slotted ? 0.3f : 1;
    g->blocksRaycasts = !slotted;
  }
}

void StuntButton_v2::OnPointerClick(engine::PointerEventData&) {
  if (engine::Transform* t = rootT ? rootT->transform() : transform()) {
    // Finishing a punch still in progress first keeps quick clicks from adding up their scales.
    engine::Tweens::Complete(t);
    engine::Tweens::PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.15f, 12, 1);
  }
  Fire(OnPointerClickEvent);
}

void StuntButton_v2::OnBeginDrag(engine::PointerEventData&) {
  isDragged = true;
  Fire(OnDragStartEvent);
}

// The end of a drag is found by polling for the release, wherever the pointer is by then. The flag
// is cleared before the callback runs, so one drag ends once.
void StuntButton_v2::Update() {
  if (isDragged && engine::Input::GetMouseButtonUp(0)) {
    isDragged = false;
    Fire(OnDragEndEvent);
  }
}

void StuntSlot::Describe(engine::Fields<StuntSlot> f) {
  f("stuntIcon", &StuntSlot::stuntIcon)("slotPriceText", &StuntSlot::slotPriceText)(
      "stuntNameText", &StuntSlot::stuntNameText)("lockIcon", &StuntSlot::lockIcon);
}

void StuntSlot::Awake() { rootT = GetComponent<engine::RectTransform>(); }

void StuntSlot::Draw(StuntSlotData* slot) {
  // The pointer is kept, not a copy: StuntUI_v2 writes dropped stunts through it. It must be set
  // again whenever the saved slots move in memory.
  data = slot;
  if (!slot) return;
  if (auto* t = slotPriceText.get()) {
    t->text = MFormat::MoneyStr(slot->unlockPrice);
    t->gameObject()->SetActive(!slot->isUnlocked);
  }
  Show(lockIcon, !slot->isUnlocked);
  StuntManager_v2* m = StuntManager_v2::instance();
  SO_StuntInfo* info = slot->hasStunt() && m ? m->GetInfo(slot->stuntName) : nullptr;
  if (auto* i = stuntIcon.get()) {
    i->gameObject()->SetActive(info != nullptr);
    if (info) i->sprite = info->icon;
  }
  if (auto* t = stuntNameText.get()) {
    t->gameObject()->SetActive(info != nullptr);
    if (info) t->text = engine::Localization::Get(info->stuntName_LKey());
  }
}

void StuntSlot::OnPointerClick(engine::PointerEventData&) { Fire(OnClickEvent); }

void StuntSlot::OnBeginDrag(engine::PointerEventData&) {
  isDragged = true;
  Fire(OnDragStartEvent);
}

void StuntSlot::Update() {
  if (isDragged && engine::Input::GetMouseButtonUp(0)) {
    isDragged = false;
    Fire(OnDragEndEvent);
  }
}
