/*
 * Runs the stunt shop: a list of stunts to buy, slots to drop them into and a posed character as
 * preview. Show builds everything on first use through Init, which wires the callbacks of buttons
 * and slots to the handlers here. The handlers change the save document and then call Draw, which
 * repaints the widgets from it. The screen is split at its middle: a stunt dropped on the right
 * goes into a slot, and one dragged from a slot to the left is removed. Dragging relies on state
 * shared between start, Update and end: the dragged button or slot, and the moving icon copy.
 */
#include "ui/stunts/StuntUI_v2.h"

#include <cmath>
#include <limits>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/physics/Rigidbody.h"
#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/util/Log.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/hub/CanvasController.h"
#include "ui/shops/OutfitCanvasManager.h"
#include "ui/stunts/StuntButton_v2.h"
#include "ui/stunts/StuntManager_v2.h"
#include "ui/stunts/StuntSlot.h"

TUMBLER_COMPONENT(StuntUI_v2);

void StuntUI_v2::Describe(engine::Fields<StuntUI_v2> f) {
  f("canvas", &StuntUI_v2::canvas)("stuntsContainerT", &StuntUI_v2::stuntsContainerT)(
      "stuntNameText", &StuntUI_v2::stuntNameText)("stuntDescriptionText", &StuntUI_v2::stuntDescriptionText)(
      "stuntPriceText", &StuntUI_v2::stuntPriceText)("buyStuntButton", &StuntUI_v2::buyStuntButton)(
      "closeButton", &StuntUI_v2::closeButton)(
      "moneyText", &StuntUI_v2::moneyText)("stuntSlotsRoot", &StuntUI_v2::stuntSlotsRoot)(
      "dragRectT", &StuntUI_v2::dragRectT)("dragStuntIcon", &StuntUI_v2::dragStuntIcon)(
      "tipHandSprites", &StuntUI_v2::tipHandSprites)("dragTipCurve", &StuntUI_v2::dragTipCurve)(
      "dragTipImage", &StuntUI_v2::dragTipImage)("stuntButtonTemplate", &StuntUI_v2::stuntButtonTemplate)(
      "previewGroup", &StuntUI_v2::previewGroup)("controller", &StuntUI_v2::controller)("fan", &StuntUI_v2::fan)(
      "fanRotateSpeed", &StuntUI_v2::fanRotateSpeed);
}

namespace {
// Zero spatial blend makes the sound independent of the listener's position; only the volume
// varies between callers.
SoundPlaySettings Flat(float volume) {
  SoundPlaySettings s;
  s.volume = volume;
  s.pitch = 1;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  return s;
}
void Sound(const char* name, float volume) {
  SoundPlaySettings s = Flat(volume);
  EffectsManager::instance()->PlaySoundOnce(name, s);
}
}  // namespace

void StuntUI_v2::Awake() {
  instance_ = this;
  if (SController* c = controller.get()) OutfitCanvasManager::MoveToPreviewLayer(c->gameObject());
  // The link goes through instance_ instead of capturing this, so a call after the panel is gone
  // does nothing.
  CanvasController::links.StuntUI_v2_Show = [](bool v) {
    if (instance_) instance_->Show(v);
  };
}

void StuntUI_v2::OnDestroy() {
  if (moneyListener_) Economy::OnMoneyChanged.Remove(moneyListener_);
  // Only the current instance clears the link; otherwise a panel destroyed late would cut off its
  // successor.
  if (instance_ == this) {
    instance_ = nullptr;
    CanvasController::links.StuntUI_v2_Show = nullptr;
  }
}

// World x and y are taken as screen pixels, which is what lets DropTarget compare them with the
// pointer. A null transform gives 0, 0.
engine::Vec2 StuntUI_v2::ScreenPos(engine::Transform* t) {
  engine::Vec3 p = t ? t->position() : engine::Vec3{};
  return {p.x, p.y};
}

// Init comes first because Draw and the preview need the widgets and listeners it sets up. isShown
// is also what DragTip waits for.
void StuntUI_v2::Show(bool show) {
  if (show) Init();
  if (auto* c = canvas.get()) c->SetActive(show);
  isShown = show;
  if (show) Draw();
  ActivatePreview(show);
}

void StuntUI_v2::Init() {
  // A second run would clone every button and add every listener again. Since the list is built
  // once, the catalogue has to be filled before the first Show.
  if (didInit) return;
  StuntManager_v2* manager = StuntManager_v2::instance();
  stuntSlots.clear();
  if (engine::Transform* root = stuntSlotsRoot.get())
    for (auto* s : root->gameObject()->GetComponentsInChildren<StuntSlot>(true)) {
      stuntSlots.emplace_back(s);
      engine::Ref<StuntSlot> ref(s);
      // The callbacks hold Refs and test them at each call, so an event that arrives after the
      // panel or the slot is destroyed is ignored.
      engine::Ref<StuntUI_v2> self(this);
      s->OnDragStartEvent = [self, ref] {
        if (self && ref) self->Slot_OnDragStartEvent(ref.get());
      };
      s->OnDragEndEvent = [self, ref] {
        if (self && ref) self->Slot_OnDragEndEvent(ref.get());
      };
      s->OnClickEvent = [self, ref] {
        if (self && ref) self->Slot_OnClickEvent(ref.get());
      };
    }
  stuntButtons.clear();
  // Buttons follow the catalogue's order, so the cheapest stunt comes first. A clone without a
  // StuntButton_v2 gets no callbacks and no place in stuntButtons.
  if (manager && stuntButtonTemplate && stuntsContainerT)
    for (SO_StuntInfo* info : manager->GetAllStuntInfos()) {
      engine::Object* o = engine::Object::Instantiate(stuntButtonTemplate.get(), stuntsContainerT.get());
      o->name = info->stuntName();
      auto* b = o->GetComponent<StuntButton_v2>();
      if (!b) continue;
      b->info = info;
      engine::Ref<StuntButton_v2> ref(b);
      engine::Ref<StuntUI_v2> self(this);
      b->OnPointerClickEvent = [self, ref] {
        if (self && ref) self->StuntButton_OnClick(ref.get());
      };
      b->OnDragStartEvent = [self, ref] {
        if (self && ref) self->StuntButton_OnDragStart(ref.get());
      };
      b->OnDragEndEvent = [self, ref] {
        if (self && ref) self->StuntButton_OnDragEnd(ref.get());
      };
      stuntButtons.emplace_back(b);
    }
  if (engine::Object* buy = buyStuntButton.get())
    if (auto* button = buy->GetComponent<engine::Button>()) {
      engine::Ref<StuntUI_v2> self(this);
      button->onClick.AddListener([self] {
        if (self) self->BuyStuntButton_OnClick();
      });
    }
  if (auto* b = closeButton ? closeButton->GetComponent<engine::Button>() : nullptr)
    b->onClick.AddListener([] {
      if (CanvasController::instance) CanvasController::instance->ActivateStuntsMenu(false);
    });
  // The panel opens with the cheapest stunt selected, so the buy button has a target before
  // anything is clicked.
  if (!stuntButtons.empty()) {
    currentButton = stuntButtons[0];
    DrawStuntInfo(currentButton->info);
  }
  Draw();
  if (auto* d = dragRectT.get()) d->gameObject()->SetActive(false);
  engine::Ref<StuntUI_v2> self(this);
  // The returned handle is kept because OnDestroy needs it to unsubscribe.
  moneyListener_ = Economy::OnMoneyChanged.Add([self](int prev, int next) {
    if (self) self->Economy_OnMoneyChanged(prev, next);
  });
  InitPreview();
  // Update does nothing until this is set, so it comes after the widgets and preview are ready.
  didInit = true;
  StartCoroutine(DragTip());
}

void StuntUI_v2::Draw() {
  if (auto* t = moneyText.get()) t->text = MFormat::MoneyStr(Economy::instance()->money());
  for (auto& b : stuntButtons)
    if (b) b->Draw();
  DrawSlots();
}

// Widgets and saved slots are paired by position: with two widgets and one saved slot, the second
// gets null and is hidden. Each call also renews the raw pointer that the widget keeps into the
// saved vector.
void StuntUI_v2::DrawSlots() {
  auto* slots = GameData_v2::data ? &GameData_v2::data->stuntSlots : nullptr;
  for (size_t i = 0; i < stuntSlots.size(); ++i)
    if (StuntSlot* s = stuntSlots[i].get()) {
      StuntSlotData* d = slots && i < slots->size() ? &(*slots)[i] : nullptr;
      s->Draw(d);
      // A widget without a saved slot stays out of the way.
      s->gameObject()->SetActive(d != nullptr);
    }
}

void StuntUI_v2::DrawStuntInfo(SO_StuntInfo* info) {
  if (!info) return;
  if (auto* t = stuntNameText.get()) t->text = engine::Localization::Get(info->stuntName_LKey());
  if (auto* t = stuntDescriptionText.get()) t->text = engine::Localization::Get(info->stuntDescription_LKey());
  if (auto* t = stuntPriceText.get())
    t->text = engine::Localization::Get("buy") + " " + MFormat::MoneyStr(info->price);
  // The price text is set for owned stunts too, but the button to buy is shown only for one not
  // owned yet.
  if (auto* b = buyStuntButton.get()) b->SetActive(!StuntManager_v2::IsOwned(info->stuntName()));
  // The pose plays whether or not the stunt is owned, so it can be seen before buying.
  if (SController* c = controller.get()) c->PlayStuntHard(info->stuntName());
}

void StuntUI_v2::Economy_OnMoneyChanged(int, int next) {
  if (auto* t = moneyText.get()) {
    // A killed tween leaves the scale where it stopped. Without the reset, a punch cut off at 1.1
    // would make the next one start from 1.1, and the text could stay enlarged.
    engine::Tweens::Kill(t->transform());
    t->transform()->set_localScale({1, 1, 1});
    engine::Tweens::PunchScale(t->transform(), {0.15f, 0.15f, 0.15f}, 0.1f, 14, 1);
    t->text = MFormat::MoneyStr(next);
  }
}

void StuntUI_v2::StuntButton_OnClick(StuntButton_v2* b) {
  currentButton = b;
  DrawStuntInfo(b->info);
  EffectsManager::PlayClickSound();
}

void StuntUI_v2::BuyStuntButton_OnClick() {
  // Ownership is tested again at the press, so a stunt already owned is not paid for twice.
  if (StuntButton_v2* b = currentButton.get(); b && b->info && !StuntManager_v2::IsOwned(b->info->stuntName()))
    TryPurchaseStunt(b->info);
}

void StuntUI_v2::TryPurchaseStunt(SO_StuntInfo* info) {
  if (!info) return;
  // The name is copied into the callback, which may run after this method has returned. A refused
  // or failed purchase changes nothing.
  const std::string name = info->stuntName();
  engine::Ref<StuntUI_v2> self(this);
  DialogWindow::TryBuyItem(info->price, info->stuntName_LKey(), [self, name](bool ok) {
    if (!ok) return;
    // Inside the payment's transaction: the note lands with the money.
    engine::Settings::SetInt(std::string(StuntManager_v2::PurchasedStuntKey) + name, 1);
    // Granting and saving come before the panel is looked up, so a purchase that completes after
    // the panel is destroyed is still recorded.
    StuntManager_v2::GrantStunt(name);
    GameData_v2::InGameSave();
    GameData_v2::WaitForPendingSave();
    if (StuntUI_v2* s = self.get()) {
      s->Draw();
      // The details are redrawn only if the bought stunt is the selected one. They can differ,
      // because dragging an unowned stunt starts a purchase without selecting it.
      if (StuntButton_v2* c = s->currentButton.get(); c && c->info && c->info->stuntName() == name)
        s->DrawStuntInfo(c->info);
    }
  });
}

void StuntUI_v2::ActivateDragCopy(engine::Sprite* icon) {
  engine::RectTransform* d = dragRectT.get();
  if (!d) return;
  if (auto* i = dragStuntIcon.get()) i->sprite = icon;
  engine::Vec2 p = engine::Input::mousePosition();
  // The copy is put under the pointer and its leftover speed cleared before it is shown, so it
  // does not slide in from where the last drag ended.
  d->transform()->set_position({p.x, p.y, 0});
  dragCopySmoothDamp = {0, 0};
  d->gameObject()->SetActive(true);
  engine::Tweens::Complete(d->transform());
  engine::Tweens::PunchScale(d->transform(), {0.1f, 0.1f, 0.1f}, 0.15f, 12, 1);
  EffectsManager::Vibrate(engine::HapticPreset::SoftImpact);
  Sound("switch", 0.5f);
}

void StuntUI_v2::Feedback(bool ok) {
  if (ok) {
    EffectsManager::Vibrate(engine::HapticPreset::SoftImpact);
    Sound("equip_0", 0.5f);
  } else {
    Sound("error_0", 1);
  }
}

void StuntUI_v2::StuntButton_OnDragStart(StuntButton_v2* b) {
  Log::Info("OnDragStart");
  // Cleared before the early returns: dragging an unowned stunt offers to buy it, and the null
  // left here tells StuntButton_OnDragEnd that there is nothing to drop.
  dragedButton = nullptr;
  if (!b->info) return;
  if (!StuntManager_v2::IsOwned(b->info->stuntName())) {
    TryPurchaseStunt(b->info);
    return;
  }
  dragedButton = b;
  ActivateDragCopy(b->info->icon);
}

// Picks the nearest unlocked slot, however far away, for a pointer in the right half. On a screen
// 1000 wide, x = 500 gives null. With slots at (800, 300) and (800, 600), a pointer at (700, 500)
// is about 224 and 141 away, so the second wins; an exact tie keeps the earlier slot.
StuntSlot* StuntUI_v2::DropTarget(engine::Vec2 pointer) const {
  if (pointer.x <= engine::Screen::width() * 0.5f) return nullptr;
  StuntSlot* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  for (auto& s : stuntSlots) {
    StuntSlot* slot = s.get();
    if (!slot || !slot->data || !slot->data->isUnlocked) continue;
    engine::Vec2 p = ScreenPos(slot->transform());
    float d = std::hypot(p.x - pointer.x, p.y - pointer.y);
    if (d < bestD) {
      bestD = d;
      best = slot;
    }
  }
  return best;
}

void StuntUI_v2::StuntButton_OnDragEnd(StuntButton_v2*) {
  Log::Info("OnDragEnd");
  if (auto* d = dragRectT.get()) d->gameObject()->SetActive(false);
  StuntButton_v2* b = dragedButton.get();
  // Forgotten before any check, so a failed drop cannot leak into the next drag.
  dragedButton = nullptr;
  if (!b || !b->info) return;
  StuntSlot* target = DropTarget(engine::Input::mousePosition());
  if (!target) {
    Feedback(false);
    return;
  }
  // This writes straight into the save document and replaces the slot's former stunt. The Draw
  // that follows dims the new stunt's button and frees the old one's.
  target->data->stuntName = b->info->stuntName();
  Draw();
  Feedback(true);
}

void StuntUI_v2::Slot_OnDragStartEvent(StuntSlot* s) {
  if (!s->data || !s->data->hasStunt()) return;
  StuntManager_v2* m = StuntManager_v2::instance();
  SO_StuntInfo* info = m ? m->GetInfo(s->data->stuntName) : nullptr;
  dragedSlot = s;
  // A stunt no longer in the catalogue can still be dragged, without an icon, so its slot can be
  // emptied.
  ActivateDragCopy(info ? info->icon : nullptr);
}

void StuntUI_v2::Slot_OnDragEndEvent(StuntSlot* s) {
  if (auto* d = dragRectT.get()) d->gameObject()->SetActive(false);
  // An empty slot never became dragedSlot, so its drag ends here without a sound.
  if (dragedSlot.get() != s) return;
  dragedSlot = nullptr;
  // On a screen 1000 wide, a release at x = 499 empties the slot, while 500 or more leaves it as
  // it was and plays the error sound.
  if (s->data && engine::Input::mousePosition().x < engine::Screen::width() * 0.5f) {
    s->data->stuntName.clear();
    Draw();
    Feedback(true);
    return;
  }
  Feedback(false);
}

void StuntUI_v2::Slot_OnClickEvent(StuntSlot* s) {
  if (!s->data) return;
  EffectsManager::PlayClickSound();
  if (!s->data->isUnlocked) {
    // The id is captured instead of the slot pointer, because the saved slots may have been moved
    // or replaced by the time the dialog answers. The callback finds the slot again by this id.
    const int index = s->data->id;
    engine::Ref<StuntUI_v2> self(this);
    DialogWindow::TryBuyItem(s->data->unlockPrice, SlotLKey, [self, index](bool ok) {
      if (!ok || !GameData_v2::data) return;
      auto& slots = GameData_v2::data->stuntSlots;
      for (auto& slot : slots)
        if (slot.id == index) slot.isUnlocked = true;
      engine::Settings::SetInt(std::string(StuntManager_v2::UnlockedSlotKey) + std::to_string(index), 1);
      GameData_v2::InGameSave();
      GameData_v2::WaitForPendingSave();
      if (StuntUI_v2* u = self.get()) u->Draw();
    });
    return;
  }
  if (s->data->hasStunt())
    if (StuntManager_v2* m = StuntManager_v2::instance())
      if (SO_StuntInfo* info = m->GetInfo(s->data->stuntName)) DrawStuntInfo(info);
}

// Called once, from Init. It leaves the group switched on; ActivatePreview, which Show calls
// afterwards, settles what is visible.
void StuntUI_v2::InitPreview() {
  SController* c = controller.get();
  if (auto* g = previewGroup.get()) g->SetActive(true);
  if (!c) return;
  c->gameObject()->SetActive(true);
  c->InitializeWithSettings(c->currentInitSettings);
  c->ShowSAnimationObjectGraphics(false);
  c->physicsControllerSettings.useActiveAnimation = true;
  c->controllerState = SCState::physics;
  if (SPController* p = c->physicsController.get()) p->SetJointParams(JointsParamsState::strong_2_joint);
}

void StuntUI_v2::ActivatePreview(bool show) {
  SController* c = controller.get();
  if (!show) {
    if (c) c->EnableSPhysicsObject(false);
    if (auto* g = previewGroup.get()) g->SetActive(false);
    return;
  }
  if (auto* g = previewGroup.get()) g->SetActive(true);
  if (!c) return;
  // The outfit is applied at every opening, so a change made since the last visit shows on the
  // preview.
  if (OutfitCanvasManager* outfits = OutfitCanvasManager::instance()) outfits->ApplyOutfitToPlayer(c);
  c->EnableSPhysicsObject(true);
  // Held up at the hips; the stiff joints keep the rest in the pose.
  if (SPController* p = c->physicsController.get(); p && !p->physicsLimbs.empty() && p->physicsLimbs[0])
    if (auto* rb = p->physicsLimbs[0]->rb.get()) rb->isKinematic = true;
  c->ShowSAnimationObjectGraphics(false);
  if (SPController* p = c->physicsController.get()) p->SetJointParams(JointsParamsState::strong_2_joint);
}

void StuntUI_v2::Update() {
  if (!didInit) return;
  // The fan turns with scaled time, whereas the drag copy below uses unscaled time and keeps
  // following the pointer when the game's time is stopped.
  if (engine::Transform* f = fan.get()) f->Rotate({0, fanRotateSpeed * engine::Time::deltaTime(), 0});
  if (engine::RectTransform* d = dragRectT.get(); d && d->gameObject()->activeSelf()) {
    engine::Vec2 goal = engine::Input::mousePosition();
    engine::Vec3 p = d->transform()->position();
    const float dt = engine::Time::unscaledDeltaTime();
    const float inf = std::numeric_limits<float>::infinity();
    // dragCopySmoothDamp carries the speed from frame to frame, one value per axis. The infinite
    // limit means the copy's speed is not capped on long, fast moves.
    float x = engine::Mathf::SmoothDamp(p.x, goal.x, dragCopySmoothDamp.x, DragCopySmoothTime, inf, dt);
    float y = engine::Mathf::SmoothDamp(p.y, goal.y, dragCopySmoothDamp.y, DragCopySmoothTime, inf, dt);
    d->transform()->set_position({x, y, 0});
  }
}

// Shows the hand that demonstrates dragging, one pass per outer loop, and ends for good after the
// last pass. A pass starts only while the panel is shown, but once started it runs to its end.
engine::Routine StuntUI_v2::DragTip() {
  for (;;) {
    float t = 0;
    while (!isShown) co_await engine::NextFrame();
    if (engine::Image* tip = dragTipImage.get()) tip->gameObject()->SetActive(true);
    while (t < 1) {
      // Image and widgets are fetched anew each frame, since any of them may be destroyed while
      // the coroutine is suspended.
      engine::Image* tip = dragTipImage.get();
      t += engine::Time::unscaledDeltaTime() / TipDuration;
      float a = dragTipCurve.Evaluate(t);
      // The last step can push t past 1 and a curve may overshoot, so the value is clamped to keep
      // the hand between its two ends.
      a = a < 0 ? 0 : (a > 1 ? 1 : a);
      StuntSlot* slot0 = stuntSlots.empty() ? nullptr : stuntSlots[0].get();
      StuntButton_v2* button0 = stuntButtons.empty() ? nullptr : stuntButtons[0].get();
      if (tip && slot0 && button0) {
        engine::Vec3 from = slot0->transform()->position(), to = button0->transform()->position();
        // The hand travels from the first slot to the first button: from x = 800 to x = 200, a
        // value of 0.25 puts it at 650.
        engine::Vec3 p = from + (to - from) * a;
        tip->transform()->set_position({p.x, p.y, 0});
        // The sprite changes at half of the pass's time, not of its distance, and needs at least
        // two sprites.
        if (tipHandSprites.size() >= 2) tip->sprite = tipHandSprites[t < 0.5f ? 0 : 1];
      }
      co_await engine::NextFrame();
    }
    // Tested before the increment: with TipPasses at 3 and a count starting from 0, the passes see
    // 0, 1 and 2, and the third is the last.
    const bool last = tipAnimationCycles >= TipPasses - 1;
    ++tipAnimationCycles;
    if (last) {
      if (engine::Image* tip = dragTipImage.get()) tip->gameObject()->SetActive(false);
      co_return;
    }
    co_await engine::WaitRealSeconds{1.0f};
  }
}
