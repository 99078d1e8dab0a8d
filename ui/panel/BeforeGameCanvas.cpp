/*
 * Ties button clicks to two stored settings, the chosen device name and the auto-grab switch, and
 * redraws the widgets from them in UpdateSpecialEquipmentIcon. SetInstance wires the buttons once;
 * clicks then reach ChooseSpecialClick, ChooseClick and the two auto-grab handlers, which write
 * the settings and start tweens. ShowInGame and OnHide bring the panel in and out through alpha,
 * while folding works through scale, so the two can overlap. The settings are linked: switching
 * auto-grab off also resets the device to NoneName.
 */
#include "ui/panel/BeforeGameCanvas.h"

#include "character/control/SController.h"
#include "character/roles/SPlayer.h"
#include "core/effects/EffectsManager.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "levels/LevelController.h"
#include "levels/game/GameData.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/hub/CanvasController.h"

TUMBLER_COMPONENT(BeforeGameCanvas);

void SpecialEquipmentInGameButton::Describe(engine::Fields<SpecialEquipmentInGameButton> f) {
  using B = SpecialEquipmentInGameButton;
  f("buttonRoot", &B::buttonRoot)("selectedButtonGroup", &B::selectedButtonGroup)("lockGroup", &B::lockGroup)(
      "usesCount", &B::usesCount)("equipmentName", &B::equipmentName);
}

void BeforeGameCanvas::Describe(engine::Fields<BeforeGameCanvas> f) {
  using C = BeforeGameCanvas;
  f("buttons", &C::buttons)("chosedButtonUsesAmountText", &C::chosedButtonUsesAmountText)(
      "chooseSpecialClickButton", &C::chooseSpecialClickButton)("weaponMenuButton", &C::weaponMenuButton)(
      "outfitMenuButton", &C::outfitMenuButton)("stuntMenuButton", &C::stuntMenuButton)(
      "specialEquipmentButton", &C::specialEquipmentButton)("autoGrabButton", &C::autoGrabButton)(
      "autoGrabTick", &C::autoGrabTick)("inGameAutoGrabButton", &C::inGameAutoGrabButton)(
      "inGameAutoGrabTick", &C::inGameAutoGrabTick);
}

namespace {
const engine::Vec3 kOne{1, 1, 1}, kZero{0, 0, 0};

// Lets the helpers below accept an unset reference: null in, null out, and they then do nothing.
engine::Transform* TransformOf(engine::Object* o) { return o ? o->transform() : nullptr; }

void Pulse(engine::Object* o) {
  engine::Transform* t = TransformOf(o);
  if (!t) return;
  // The pulse is configured from the scale the object has at this moment, not from a fixed 1.
  UIUtils::instance()->StartAnimation(t, UIUtils::ButtonClickTweenDuration, UIUtils::ButtonClickTweenConfig(t->localScale()));
}

// The start scale is fixed by the direction (0 when growing, 1 when shrinking), whatever scale the
// object has now.
void Grow(engine::Object* o, bool grow) {
  engine::Transform* t = TransformOf(o);
  if (!t) return;
  UIUtils::instance()->StartDefaultAppearAnimation(t, grow ? kZero : kOne, grow ? kOne : kZero,
                                                  UIUtils::AppearTweenDuration);
}

// On at full opacity, whatever a fade left behind.
void ShowNow(engine::Object* o) {
  if (!o) return;
  auto* g = o->GetComponent<engine::CanvasGroup>();
  if (g && UIAlpha::IsFading(g)) engine::Tweens::Kill(g);  // a fade-out must not switch it off later
  o->SetActive(true);
  if (g) g->alpha = 1;
}

void FadeOut(engine::Object* o) { UIAlpha::LerpLatest(o, false, CanvasController::FadeDuration, false); }

void SetScale(engine::Object* o, float s) {
  if (engine::Transform* t = TransformOf(o)) t->set_localScale({s, s, s});
}

std::string Choice() {
  return engine::Settings::GetString(GameData::CurrentSpecialEquipmentKey, GameData::NoneName);
}

// Gives -1 when there is no level controller; callers print the number as it is, so the label then
// reads "-1".
int UsesCount(const std::string& name) {
  auto* level = LevelController::instance;
  return level ? level->GetUsesCount(name) : -1;
}
}  // namespace

void BeforeGameCanvas::Awake() { SetInstance(); }

void BeforeGameCanvas::SetInstance() {
  instance = this;
  // Folds the device buttons on the first call only. This must stand before WireButtons, which
  // sets wired_; a later call then leaves the current scales alone.
  if (!wired_ && !chooseSpecialIsActive)
    for (auto& b : buttons) SetScale(b.buttonRoot.get(), 0);  // folded
  WireButtons();
}

void BeforeGameCanvas::OnDestroy() {
  // The check keeps a panel that is destroyed late from clearing the pointer of one that has
  // already replaced it.
  if (instance == this) instance = nullptr;
}

// Runs once per panel, since a second pass would add every listener again and one click would then
// toggle twice.
void BeforeGameCanvas::WireButtons() {
  if (wired_) return;
  wired_ = true;
  engine::Ref<BeforeGameCanvas> self(this);
  auto click = [self](engine::Object* o, std::function<void(BeforeGameCanvas&)> fn) {
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    // The listener holds a Ref and asks it again at click time, so a click that outlives the panel
    // does nothing.
    b->onClick.AddListener([self, fn] {
      if (auto* c = self.get()) fn(*c);
    });
  };
  click(chooseSpecialClickButton.get(), [](BeforeGameCanvas& c) { c.ChooseSpecialClick(); });
  click(autoGrabButton.get(), [](BeforeGameCanvas& c) { c.AutoGrabButtonClick(); });
  click(inGameAutoGrabButton.get(), [](BeforeGameCanvas& c) { c.InGameAutoGrabButtonClick(); });
  for (auto& b : buttons) {
    // The name is copied into the listener, so the handler does not depend on this vector element
    // staying where it is.
    const std::string name = b.equipmentName;
    click(b.buttonRoot.get(), [name](BeforeGameCanvas& c) { c.ChooseClick(name); });
  }
  // Builds a handler from a pointer to one of the hub's menu methods. The hub is looked up at the
  // click, so it need not exist while the buttons are being wired.
  auto shop = [](void (CanvasController::*open)(bool)) {
    return [open](BeforeGameCanvas&) {
      if (auto* hub = CanvasController::instance) (hub->*open)(true);
    };
  };
  click(weaponMenuButton.get(), shop(&CanvasController::ActivateWeaponMenu));
  click(outfitMenuButton.get(), shop(&CanvasController::ActivateOutfitMenu));
  click(stuntMenuButton.get(), shop(&CanvasController::ActivateStuntsMenu));
  click(specialEquipmentButton.get(), shop(&CanvasController::ActivateSpecialEquipmentMenu));
}

// A device counts as owned when the integer stored under the purchase key followed by its name is
// 1 or 2; a missing entry reads as 0, not owned.
bool BeforeGameCanvas::Owned(const std::string& equipmentName) {
  const int state = engine::Settings::GetInt(std::string(GameData::EquipmentPurchaseKey) + equipmentName, 0);
  return state == 1 || state == 2;
}

// Auto-grab is on until a 0 has been stored, because the default is 1.
bool BeforeGameCanvas::AutoGrabOn() { return engine::Settings::GetInt(AutoGrabKey, 1) == 1; }

// Returns the first match as a pointer into buttons. choosedButton keeps such a pointer, so adding
// or removing buttons can leave it dangling until UpdateSpecialEquipmentIcon looks it up again.
SpecialEquipmentInGameButton* BeforeGameCanvas::GetButtons(const std::string& _equipmentName) {
  for (auto& b : buttons)
    if (b.equipmentName == _equipmentName) return &b;
  return nullptr;
}

// With showShopsMenus false the shop buttons are left as they are, not hidden.
void BeforeGameCanvas::ShowInGame(bool showShopsMenus) {
  if (showShopsMenus)
    for (engine::Object* o : {weaponMenuButton.get(), outfitMenuButton.get(), stuntMenuButton.get(),
                              specialEquipmentButton.get()})
      ShowNow(o);
  ShowNow(gameObject());
  if (!chooserSwitchedOff) ShowNow(chooseSpecialClickButton.get());
  if (!autoGrabSwitchedOff) ShowNow(autoGrabButton.get());
  if (auto* hub = CanvasController::instance) hub->beforeGameGroupHided = false;
}

void BeforeGameCanvas::OnHide() {
  for (engine::Object* o : {weaponMenuButton.get(), outfitMenuButton.get(), stuntMenuButton.get(),
                            specialEquipmentButton.get(), autoGrabButton.get()})
    FadeOut(o);
  // Folding also grows the auto-grab button back to scale 1. ShowNow restores only activity and
  // alpha, so without this the button would return at scale 0 at the next showing.
  if (chooseSpecialIsActive) {
    chooseSpecialIsActive = false;
    Unfold(false);
  }
  FadeOut(chooseSpecialClickButton.get());
}

void BeforeGameCanvas::UpdateSpecialEquipmentIcon() {
  const std::string choice = Choice();
  choosedButton = GetButtons(choice);
  for (auto& b : buttons) {
    // Every mark is cleared here and the chosen one is set after the loop, so no more than one
    // device stays marked.
    if (auto* s = b.selectedButtonGroup.get()) s->SetActive(false);
    const bool owned = Owned(b.equipmentName);
    if (auto* l = b.lockGroup.get()) l->SetActive(!owned);
    engine::Text* uses = b.usesCount.get();
    if (!uses) continue;
    if (!owned) {
      // A locked device shows no count. An owned NoneName button falls through both branches and
      // keeps its label unchanged.
      uses->gameObject()->SetActive(false);
    } else if (b.equipmentName != GameData::NoneName) {
      uses->gameObject()->SetActive(true);
      uses->text = std::to_string(UsesCount(b.equipmentName));
    }
  }
  if (choosedButton)
    if (auto* s = choosedButton->selectedButtonGroup.get()) s->SetActive(true);
  // This label follows the stored name and not choosedButton, so a choice without a button in the
  // list still shows its count.
  if (engine::Text* t = chosedButtonUsesAmountText.get()) {
    const bool none = choice == GameData::NoneName;
    t->gameObject()->SetActive(!none);
    if (!none) t->text = std::to_string(UsesCount(choice));
  }
  const float tick = AutoGrabOn() ? 1.0f : 0.0f;
  SetScale(autoGrabTick.get(), tick);
  SetScale(inGameAutoGrabTick.get(), tick);
}

// With auto-grab on, a click folds or unfolds the device list. With it off, the click switches
// auto-grab on instead, and it takes a second click to unfold the list.
void BeforeGameCanvas::ChooseSpecialClick() {
  if (AutoGrabOn()) {
    const bool wasUnfolded = chooseSpecialIsActive;
    chooseSpecialIsActive = !chooseSpecialIsActive;
    Unfold(!wasUnfolded);
    return;
  }
  Pulse(chooseSpecialClickButton.get());
  AutoGrabButtonClick();
}

// An unknown name is ignored and a device not owned merely pulses; neither changes the stored
// choice.
void BeforeGameCanvas::ChooseClick(const std::string& _equipmentName, bool playAnimation) {
  SpecialEquipmentInGameButton* b = GetButtons(_equipmentName);
  if (!b) return;
  if (!Owned(_equipmentName)) {
    Pulse(b->buttonRoot.get());
    return;
  }
  choosedButton = b;
  // The name has to be stored before the refresh below, which reads the choice back from the
  // settings.
  engine::Settings::SetString(GameData::CurrentSpecialEquipmentKey, b->equipmentName);
  chooseSpecialIsActive = false;
  UpdateSpecialEquipmentIcon();
  // Without the animation the list is marked as folded but the button scales stay as they are.
  if (playAnimation) Unfold(false);
}

// Does not write AutoGrabKey. The callers do that afterwards, from the returned old value, so that
// this method still reads the state before the click.
bool BeforeGameCanvas::ToggleAutoGrab(engine::Object* tick, engine::Object* toggle) {
  EffectsManager::PlayClickSound();
  const bool wasOn = AutoGrabOn();
  Grow(tick, !wasOn);
  Pulse(toggle);
  SPlayer* p = SPlayer::instance;
  if (SController* c = p ? p->controller.get() : nullptr) c->physicsControllerSettings.useAutoGrab = !wasOn;
  return wasOn;
}

void BeforeGameCanvas::AutoGrabButtonClick() {
  const bool wasOn = ToggleAutoGrab(autoGrabTick.get(), autoGrabButton.get());
  if (wasOn) {
    // No device stays chosen while auto-grab is off; the refresh then moves the mark and hides the
    // count of the chosen device.
    engine::Settings::SetString(GameData::CurrentSpecialEquipmentKey, GameData::NoneName);
    engine::Settings::Save();
    UpdateSpecialEquipmentIcon();
  }
  engine::Settings::SetInt(AutoGrabKey, wasOn ? 0 : 1);
  engine::Settings::Save();
}

// The counterpart for use during play: it also grows or shrinks the button that activates the
// current device. A missing canvas or button is passed on as null, which Grow ignores.
void BeforeGameCanvas::InGameAutoGrabButtonClick() {
  const bool wasOn = ToggleAutoGrab(inGameAutoGrabTick.get(), inGameAutoGrabButton.get());
  InGameCanvas* canvas = InGameCanvas::instance;
  engine::Object* device = canvas ? canvas->currentSpecialEquipmentActivateButton.get() : nullptr;
  Grow(device, !wasOn);
  if (wasOn) {
    engine::Settings::SetString(GameData::CurrentSpecialEquipmentKey, GameData::NoneName);
    engine::Settings::Save();
  }
  engine::Settings::SetInt(AutoGrabKey, wasOn ? 0 : 1);
  engine::Settings::Save();
}

// Moves the device buttons one after another and the auto-grab button the opposite way. The
// running pass is stopped first, so quick clicks do not leave two passes scaling the same buttons
// against each other.
void BeforeGameCanvas::Unfold(bool unfold) {
  StopCoroutine(fold_);
  engine::Ref<BeforeGameCanvas> self(this);
  // The lambda captures nothing and takes its values as parameters: those are copied into the
  // coroutine's frame, while captures would die with the temporary lambda at the first wait.
  fold_ = StartCoroutine([](engine::Ref<BeforeGameCanvas> self, bool unfold) -> engine::Routine {
    BeforeGameCanvas* c = self.get();
    if (!c) co_return;
    if (unfold) {
      Grow(c->autoGrabButton.get(), false);
      Pulse(c->chooseSpecialClickButton.get());
    } else {
      Pulse(c->chooseSpecialClickButton.get());
      Grow(c->autoGrabButton.get(), true);
    }
    for (size_t i = 0; i < c->buttons.size(); ++i) {
      // Waiting comes before each button, so with a step of 0.05 s the first moves after about
      // 0.05 s and the fourth after about 0.2 s, in real time.
      co_await engine::WaitRealSeconds(UnfoldStep);
      // The panel may be gone or the list shorter after a wait, so both are checked again before
      // the button is touched.
      c = self.get();
      if (!c || i >= c->buttons.size()) co_return;
      Grow(c->buttons[i].buttonRoot.get(), unfold);
    }
  }(self, unfold));
}
