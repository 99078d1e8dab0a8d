/*
 * Drives the in-game touch controls and overlays. OnActivate sets up the buttons from the saved
 * choices, click listeners and DoUpdate turn input into calls on the player's controller and
 * equipment, and Update fades the blood overlay. Buttons are swapped by fading, with
 * currentSpecialEquipmentActivateButton remembering which device button has to come back when the
 * ungrab button goes. The Activate methods work both ways: true tries to start a device and
 * changes the buttons only if the holder accepts, false restores the controls afterwards.
 */
#include "ui/controls/InGameCanvas.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/ragdoll/JointsParamsState.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/SPlayer.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "levels/LevelController.h"
#include "levels/game/GameController.h"
#include "levels/game/GameData.h"
#include "ui/hub/CanvasController.h"
#include "ui/hud/WorldHealthbar.h"
#include "ui/seams/IInGameStunts.h"

TUMBLER_COMPONENT(InGameCanvas);

void InGameCanvas::Describe(engine::Fields<InGameCanvas> f) {
  using C = InGameCanvas;
  f("bloodOverlayImage", &C::bloodOverlayImage)("rotateRightButton", &C::rotateRightButton)(
      "rotateLeftButton", &C::rotateLeftButton)("hookButton", &C::hookButton)("restartButtonGO", &C::restartButtonGO)(
      "activateHookButton", &C::activateHookButton)("activateShootModeButton", &C::activateShootModeButton)(
      "activateParachuteButton", &C::activateParachuteButton)("activateJetpackButton", &C::activateJetpackButton)(
      "currentSpecialEquipmentActivateButton", &C::currentSpecialEquipmentActivateButton)(
      "grabButton", &C::grabButton)("hookShortenButton", &C::hookShortenButton)(
      "hookStretchButton", &C::hookStretchButton)("currentHookUsesCount", &C::currentHookUsesCount)(
      "currentJetpackUsesCount", &C::currentJetpackUsesCount)("currentParachuteUsesCount",
                                                              &C::currentParachuteUsesCount)(
      "jointParamsStateSlider", &C::jointParamsStateSlider)("inGameStuntButtons", &C::inGameStuntButtons)(
      "bloodDecreaseSpeed", &C::bloodDecreaseSpeed)("maxBloodAlpha", &C::maxBloodAlpha);
}

namespace {
engine::Object* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

bool Held(const engine::Ref<UIButton>& b) { return b && b->isPressed; }

// False as well when there is no game controller or level info.
bool TutorialLevel() {
  GameController* game = GameController::instance;
  SO_LevelInfo* info = game ? game->levelInfo() : nullptr;
  return info && info->levelType == LevelType::tutorial;
}

void SetUsesText(engine::Text* t, const char* device) {
  if (!t) return;
  auto* level = LevelController::instance;
  // Shows -1 when no level is there to ask for the count.
  t->text = std::to_string(level ? level->GetUsesCount(device) : -1);
}
}  // namespace

void InGameCanvas::Awake() { SetInstance(); }

void InGameCanvas::SetInstance() {
  // Taken over on every call, while registration and button wiring below happen once, so calling
  // this before Awake is fine.
  instance = this;
  if (registered_) return;
  registered_ = true;
  IInGameCanvas::Register(this);
  WireButtons();
}

void InGameCanvas::OnDestroy() { Release(); }

void InGameCanvas::Release() {
  // Unregisters only what was registered, so an explicit Release followed by OnDestroy does it
  // once.
  if (registered_) IInGameCanvas::Unregister(this);
  registered_ = false;
  // Another canvas may have become the instance by now; that one is left in place.
  if (instance == this) instance = nullptr;
}

void InGameCanvas::WireButtons() {
  // Listeners hold a Ref instead of a bare this and do nothing once it resolves to null.
  engine::Ref<InGameCanvas> self(this);
  auto click = [self](engine::Object* o, auto fn) {
    // A missing object, or one without a Button, is skipped, so a canvas may lack some of these
    // controls.
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    b->onClick.AddListener([self, fn] {
      if (auto* c = self.get()) fn(*c);
    });
  };
  click(restartButtonGO.get(), [](InGameCanvas& c) { c.Restart(); });
  click(grabButton.get(), [](InGameCanvas& c) { c.Ungrab(); });
  click(activateParachuteButton.get(), [](InGameCanvas& c) { c.ActivateParachute(true); });
  click(activateJetpackButton.get(), [](InGameCanvas& c) { c.ActivateJetpack(true); });
  click(activateShootModeButton.get(), [](InGameCanvas& c) { c.EnterShootMode(true); });
  if (auto* s = jointParamsStateSlider.get())
    s->onValueChanged.AddListener([self](float v) {
      if (auto* c = self.get()) c->JointParamsStateSlider(v);
    });
}

void InGameCanvas::Fade(engine::Object* o, bool visible) {
  UIAlpha::LerpLatest(o, visible, CanvasController::FadeDuration, false);
}
void InGameCanvas::Fade(engine::Component* c, bool visible) { Fade(ObjectOf(c), visible); }

// False until save data exists, which keeps the slider hidden.
bool InGameCanvas::StiffnessEnabled() const {
  return GameData_v2::data && GameData_v2::data->enableStiffnessController;
}

// Null if the player, its controller or the holder is missing; callers treat that like a device
// that refused to start.
ISpecialEquipmentHolder* InGameCanvas::PlayerEquipment() {
  SPlayer* p = SPlayer::instance;
  SController* c = p ? p->controller.get() : nullptr;
  return c ? c->specialEquipmentHolder.get() : nullptr;
}

void InGameCanvas::OnActivate(bool activate) {
  if (!activate) return;
  UpdateStuntsValues();
  // All three go off at once, without a fade, so a button from the previous showing cannot stay
  // up; the chosen one is then faded in.
  for (engine::Object* o : {activateHookButton.get(), activateJetpackButton.get(), activateParachuteButton.get()})
    if (o) o->SetActive(false);
  if (auto* s = jointParamsStateSlider.get()) {
    s->gameObject()->SetActive(StiffnessEnabled());
    // Set without notifying, because the slider's listener would apply the preset to the ragdoll
    // and write the setting back while it is only being displayed.
    s->SetValueWithoutNotify(static_cast<float>(engine::Settings::GetInt(JointParamsKey, DefaultJointParams)));
  }
  // Tutorial levels ignore the saved equipment choice and leave the current button as it was.
  if (!TutorialLevel()) {
    const std::string choice = engine::Settings::GetString(GameData::CurrentSpecialEquipmentKey, GameData::NoneName);
    engine::Object* button = nullptr;
    if (choice == "parachute") button = activateParachuteButton.get();
    else if (choice == "jetpack") button = activateJetpackButton.get();
    else if (choice == "hook") button = activateHookButton.get();
    // A name no button carries counts as no choice.
    currentSpecialEquipmentActivateButton = button;
    if (button) Fade(button, true);
  }
  // Must follow the choice above, since it fades in whichever button is current at this moment.
  ShowUngrabButton(false);
  if (auto* hub = CanvasController::instance) hub->BeforeGameCanvasOnHide();
  UpdateUsesCount();
  UpdateShootButton();
}

void InGameCanvas::UpdateStuntsValues() {
  const auto* doc = GameData_v2::data.get();
  // Sized to the buttons, not the saved slots, so both can be indexed together.
  stuntHeld_.assign(inGameStuntButtons.size(), false);
  for (size_t i = 0; i < inGameStuntButtons.size(); ++i) {
    std::string name;
    // With no save data, or more buttons than slots, the name stays empty and SetStunt is still
    // called, so that every button is updated.
    if (doc && i < doc->stuntSlots.size()) name = doc->stuntSlots[i].stuntName;
    stuntHeld_[i] = IInGameStunts::current()->SetStunt(inGameStuntButtons[i].get(), name);
  }
}

void InGameCanvas::UpdateUsesCount() {
  // Only the chosen device's counter is refreshed; the other texts keep their old value.
  const std::string choice = engine::Settings::GetString(GameData::CurrentSpecialEquipmentKey, GameData::NoneName);
  if (choice == "jetpack") SetUsesText(currentJetpackUsesCount.get(), "jetpack");
  else if (choice == "parachute") SetUsesText(currentParachuteUsesCount.get(), "parachute");
  else if (choice == "hook") SetUsesText(currentHookUsesCount.get(), "hook");
}

void InGameCanvas::UpdateShootButton() {
  Fade(activateShootModeButton.get(), GameData::PPGetCurrentWeaponName() != GameData::NoneName);
}

void InGameCanvas::ShowUngrabButton(bool show) {
  ungrabShown_ = show;
  // The device button and the ungrab button are opposites: showing one hides the other. With no
  // current device only the ungrab button changes.
  Fade(currentSpecialEquipmentActivateButton.get(), !show);
  Fade(grabButton.get(), show);
}

void InGameCanvas::HideAllSpecialEquipmentButton() {
  Fade(activateParachuteButton.get(), false);
  Fade(activateJetpackButton.get(), false);
  Fade(hookShortenButton.get(), false);
  Fade(hookStretchButton.get(), false);
}

void InGameCanvas::DoUpdate(SController* controller) {
  if (!controller) return;
  // Right wins when both buttons are held. With neither held no torque is set here.
  if (Held(rotateRightButton)) controller->SetTorqueInput(1);
  else if (Held(rotateLeftButton)) controller->SetTorqueInput(-1);

  // Holding the button fires the hook without a new press, so a hook just let go would shoot again
  // on the next frame. The delay counts from lastUngrabTime, which ActivateHook(false) sets, and
  // the last test limits this to runs where the hook is the chosen device.
  if (Held(hookButton) && engine::Time::time() > lastUngrabTime + HookRefireDelay && activateHookButton &&
      currentSpecialEquipmentActivateButton.get() == activateHookButton.get())
    ActivateHook(true);

  ISpecialEquipmentHolder* holder = PlayerEquipment();
  // The length buttons count only while the hook has hold of something; shortening wins if both
  // are held.
  if (holder && holder->hookGrabActived()) {
    if (Held(hookShortenButton)) holder->ChangeHookLength(-1);
    else if (Held(hookStretchButton)) holder->ChangeHookLength(1);
  }
}

void InGameCanvas::ActivateHook(bool activate) {
  if (!activate) {
    // Starts the refire delay that DoUpdate checks.
    lastUngrabTime = engine::Time::time();
    Fade(hookShortenButton.get(), false);
    Fade(hookStretchButton.get(), false);
    // The stiffness slider and the hook length buttons replace each other, so the slider returns
    // here and goes when the hook is fired. It stays hidden if the setting is off.
    if (StiffnessEnabled()) Fade(jointParamsStateSlider.get(), true);
    // Brings the hook button back, as long as it is still the current device.
    ShowUngrabButton(false);
    return;
  }
  ISpecialEquipmentHolder* holder = PlayerEquipment();
  // A refused hook leaves all buttons as they were, and a held button tries again on the next
  // DoUpdate.
  if (!holder || !holder->ActivateHook()) return;
  Fade(hookShortenButton.get(), true);
  Fade(hookStretchButton.get(), true);
  Fade(activateHookButton.get(), false);
  if (StiffnessEnabled()) Fade(jointParamsStateSlider.get(), false);
}

void InGameCanvas::ActivateParachute(bool activate) {
  if (!activate) {
    // Fades the button in but does not make it the current device again.
    Fade(activateParachuteButton.get(), true);
    return;
  }
  ISpecialEquipmentHolder* holder = PlayerEquipment();
  if (!holder || !holder->ActivateParachute()) return;
  Fade(activateParachuteButton.get(), false);
  // Spent until the canvas shows again: a grab and release must not bring it back.
  if (currentSpecialEquipmentActivateButton.get() == activateParachuteButton.get())
    currentSpecialEquipmentActivateButton.reset();
}

void InGameCanvas::ActivateJetpack(bool activate) {
  if (!activate) {
    ShowUngrabButton(false);
    return;
  }
  ISpecialEquipmentHolder* holder = PlayerEquipment();
  if (!holder || !holder->ActivateJetpack()) return;
  // Set before ShowUngrabButton, which hides the current button now and shows the same one again
  // when ActivateJetpack(false) runs.
  currentSpecialEquipmentActivateButton = activateJetpackButton.get();
  Fade(activateJetpackButton.get(), false);
  ShowUngrabButton(true);
}

void InGameCanvas::Ungrab() {
  // Only asks the player to let go; the buttons are not touched here.
  if (SPlayer* p = SPlayer::instance) p->Ungrab();
}

void InGameCanvas::Restart() {
  EffectsManager::PlayClickSound();
  if (auto* game = GameController::instance) game->InGameRestart();
}

void InGameCanvas::ShowRestartButton(bool show) {
  if (auto* o = restartButtonGO.get()) o->SetActive(show);
}

bool InGameCanvas::IsRestartButtonShown() const {
  const engine::Object* o = restartButtonGO.get();
  return o && o->activeSelf();
}

// The argument is ignored: there is no way to leave shoot mode through this call.
void InGameCanvas::EnterShootMode(bool) {
  GameController* game = GameController::instance;
  // Once the round has a result the button does nothing. Without a game controller the check is
  // passed over.
  if (game && game->gameResult != GameResult::none) return;
  if (SPlayer* p = SPlayer::instance) p->EnterShootMode();
}

void InGameCanvas::ActivateShootModeButton(bool activate) { Fade(activateShootModeButton.get(), activate); }

void InGameCanvas::JointParamsStateSlider(float value) {
  // nearbyint rounds halves to even; the presets run 0..6.
  const int preset = std::clamp(static_cast<int>(std::nearbyint(value)), 0, MaxJointParams);
  // With no player controller the preset is neither applied nor saved. With a controller but no
  // ragdoll it is still saved, and OnActivate shows it on the slider next time.
  SPlayer* p = SPlayer::instance;
  SController* c = p ? p->controller.get() : nullptr;
  if (!c) return;
  if (SPController* ragdoll = c->physicsController.get()) ragdoll->SetJointParams(JointsParamsStateFromInt(preset));
  engine::Settings::SetInt(JointParamsKey, preset);
  engine::Settings::Save();
}

void InGameCanvas::AddBloodScreen(float amount) {
  // Hits add up but stop at 1: 0.8 plus 0.5 gives 1, so heavy damage does not make the overlay
  // last longer than a full one.
  bloodScreenAmount = std::clamp(bloodScreenAmount + amount, 0.0f, 1.0f);
  // Only switches the image on; its alpha follows in the next StepBloodScreen.
  if (auto* img = bloodOverlayImage.get()) img->gameObject()->SetActive(true);
}

void InGameCanvas::Update() { StepBloodScreen(); }

void InGameCanvas::StepBloodScreen() {
  // Falls by bloodDecreaseSpeed per second of game time and stops at 0, so at a speed of 0.5 a
  // full overlay takes two seconds.
  bloodScreenAmount = std::clamp(bloodScreenAmount - engine::Time::deltaTime() * bloodDecreaseSpeed, 0.0f, 1.0f);
  engine::Image* img = bloodOverlayImage.get();
  if (!img) return;
  // The remaining amount scales maxBloodAlpha, so an amount of 0.5 draws at half of it. At 0.01 or
  // less the image is switched off instead of being drawn almost invisible.
  if (bloodScreenAmount > 0.01f) {
    img->color.a = maxBloodAlpha * bloodScreenAmount;
  } else if (img->gameObject()->activeSelf()) {
    img->gameObject()->SetActive(false);
    img->color.a = 0;
  }
}

void InGameCanvas::TestActivateStunt(const std::string& stuntName) {
  SPlayer* p = SPlayer::instance;
  if (SController* c = p ? p->controller.get() : nullptr) c->PlayStunt(stuntName, 0.1f);
}

namespace {
// Null when the owner, its healthbar object or the component is missing; both callers then do
// nothing.
WorldHealthbar* BarOf(const SController* owner) {
  engine::Object* holder = owner ? owner->healthbar.get() : nullptr;
  return holder ? holder->GetComponent<WorldHealthbar>() : nullptr;
}
}  // namespace

void InGameCanvas::SetWorldHealthBar(const SController* owner, float fill) {
  if (WorldHealthbar* bar = BarOf(owner)) bar->SetValue(fill);
}
void InGameCanvas::ShowWorldHealthBar(const SController* owner, bool show) {
  WorldHealthbar* bar = BarOf(owner);
  // Skipped if the bar is already in the wanted state, so callers can repeat the request each
  // frame without starting the change again.
  if (bar && bar->isShowed != show) bar->ShowHealthbar(show);
}
