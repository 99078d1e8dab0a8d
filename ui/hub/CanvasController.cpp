/*
 * Switches the screens of a level on and off and passes calls on to those built elsewhere.
 * PreInitialize has to run first: it publishes the singletons and connects the shoot-mode link.
 * After that, the stage calls trade a control canvas against the in-game canvas, while the stunt
 * and shop calls fade the panel and the HUD and hide or return the stage's controls.
 * beforeGameGroupHided keeps gameplay from being started twice, and currentStageControllIsActive_
 * tells a delayed return of the controls whether it is still wanted.
 */
#include "ui/hub/CanvasController.h"

#include <typeindex>

#include "core/effects/EffectsManager.h"
#include "core/util/Log.h"
#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "levels/game/GameController.h"
#include "levels/LevelController.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/stages/VehicleStageController.h"

TUMBLER_COMPONENT(CanvasController);

void CanvasController::Describe(engine::Fields<CanvasController> f) {
  f("runStageCanvas", &CanvasController::runStageCanvas)("jumpStageCanvas", &CanvasController::jumpStageCanvas)(
      "ladderStageCanvas", &CanvasController::ladderStageCanvas)("vehicleStageCanvas",
                                                                 &CanvasController::vehicleStageCanvas)(
      "shootModeCanvas", &CanvasController::shootModeCanvas)("inGameCanvas", &CanvasController::inGameCanvas)(
      "beforeGameCanvas", &CanvasController::beforeGameCanvas)("outfitCanvasManager",
                                                               &CanvasController::outfitCanvasManager)(
      "weaponMenu", &CanvasController::weaponMenu)("specialEquipmentMenu", &CanvasController::specialEquipmentMenu)(
      "gameControllerCanvas", &CanvasController::gameControllerCanvas)("leftPanel", &CanvasController::leftPanel)(
      "stuntUI", &CanvasController::stuntUI)("beforeGameGroupHided", &CanvasController::beforeGameGroupHided);
}

namespace {
// Lets callers pass on an unset canvas as a null object instead of dereferencing it.
engine::Object* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }
}  // namespace

void CanvasController::PreInitialize() {
  engine::Tweens::Install();
  instance = this;
  // These five are assigned even when the reference is empty, so a level without one of them
  // leaves null and not a pointer from an earlier level. The HUD below is published just when it
  // is set; otherwise its current instance stays.
  RunStageCanvas::instance = runStageCanvas.get();
  JumpStageCanvas::instance = jumpStageCanvas.get();
  LadderStageCanvas::instance = ladderStageCanvas.get();
  VehicleStageCanvas::instance = vehicleStageCanvas.get();
  ShootModeCanvas::instance = shootModeCanvas.get();
  // The link uses hub without a null check, so hub is set before registration makes the link
  // callable.
  shootModeLink_.hub = this;
  IShootModeCanvas::Register(&shootModeLink_);
  if (auto* c = inGameCanvas.get()) c->SetInstance();
  if (auto* c = beforeGameCanvas.get()) c->SetInstance();
  Call(links.SpecialEquipmentMenu_SetInstance);
  if (auto* hud = gameControllerCanvas.get()) GameControllerCanvas::instance = hud;

  const std::pair<const char*, bool> refs[] = {
      {"runStageCanvas", bool(runStageCanvas)},
      {"jumpStageCanvas", bool(jumpStageCanvas)},
      {"ladderStageCanvas", bool(ladderStageCanvas)},
      {"vehicleStageCanvas", bool(vehicleStageCanvas)},
      {"shootModeCanvas", bool(shootModeCanvas)},
      {"inGameCanvas", bool(inGameCanvas)},
      {"beforeGameCanvas", bool(beforeGameCanvas)},
      {"outfitCanvasManager", bool(outfitCanvasManager)},
      {"weaponMenu", bool(weaponMenu)},
      {"specialEquipmentMenu", bool(specialEquipmentMenu)},
      {"gameControllerCanvas", bool(gameControllerCanvas)},
      {"leftPanel", bool(leftPanel)},
      {"stuntUI", bool(stuntUI)},
  };
  for (auto& [name, set] : refs)
    if (!set) Log::Info(std::string("CanvasController: no ") + name + " in this scene; its screen is skipped");
}

// Runs after PreInitialize, which calls the SetInstance link of the same menu. The equipment data
// is loaded before the icon is refreshed, so the icon can reflect it.
void CanvasController::Initialize() {
  Call(links.SpecialEquipmentMenu_LoadData);
  Call(links.SpecialEquipmentMenu_SaveData);
  UpdateSpecialEquipmentIcon();
  if (auto* hud = gameControllerCanvas.get()) hud->UpdateMoneyText();
}

void CanvasController::ShowBeforeGameCanvas() {
  HideAllStageCanvas();
  if (auto* c = beforeGameCanvas.get()) c->ShowInGame(true);
}

void CanvasController::OnEnterInGameStage() {
  if (auto* c = beforeGameCanvas.get()) c->ShowInGame(false);
}

void CanvasController::BeforeGameCanvasOnHide() {
  if (auto* c = beforeGameCanvas.get()) c->OnHide();
}

void CanvasController::UpdateSpecialEquipmentIcon() {
  if (auto* c = beforeGameCanvas.get()) c->UpdateSpecialEquipmentIcon();
}

// Hides the control canvases at once, without a fade. The in-game canvas itself stays as it is and
// loses just its special equipment buttons.
void CanvasController::HideAllStageCanvas() {
  for (engine::Component* c : {static_cast<engine::Component*>(runStageCanvas.get()),
                               static_cast<engine::Component*>(jumpStageCanvas.get()),
                               static_cast<engine::Component*>(ladderStageCanvas.get()),
                               static_cast<engine::Component*>(vehicleStageCanvas.get()),
                               static_cast<engine::Component*>(shootModeCanvas.get())})
    if (auto* o = ObjectOf(c)) o->SetActive(false);
  if (auto* c = inGameCanvas.get()) c->HideAllSpecialEquipmentButton();
}

// The flag is set before the other steps, so a repeated call, or one made from inside
// StartGameplay, returns at the top. It takes effect again once the flag is reset from outside, as
// CanvasHubScreens::SetBeforeGameGroupHided can do.
void CanvasController::HideBeforeGameGroup() {
  if (beforeGameGroupHided) return;
  beforeGameGroupHided = true;
  UIAlpha::Lerp(ObjectOf(beforeGameCanvas.get()), false, FadeDuration, false);
  BeforeGameCanvasOnHide();
  if (auto* game = GameController::instance) game->StartGameplay();
}

// The in-game canvas is the counterpart of the stage controls: true fades the controls in and the
// in-game canvas out, false does the reverse. Other stage canvases are not touched. When changing
// stages, switch the old canvas off before the new one on; in the other order the last call brings
// the in-game canvas back.
void CanvasController::ActivateStageCanvas(engine::Component* canvas, bool activate) {
  UIAlpha::Lerp(ObjectOf(canvas), activate, FadeDuration, false);
  ActivateInGameCanvas(!activate);
}

void CanvasController::ActivateRunStageCanvas(bool activate) { ActivateStageCanvas(runStageCanvas.get(), activate); }
void CanvasController::ActivateJumpStageCanvas(bool activate) { ActivateStageCanvas(jumpStageCanvas.get(), activate); }
void CanvasController::ActivateLadderStageCanvas(bool activate) {
  ActivateStageCanvas(ladderStageCanvas.get(), activate);
}
void CanvasController::ActivateVehicleStageCanvas(bool activate) {
  ActivateStageCanvas(vehicleStageCanvas.get(), activate);
}
void CanvasController::ActivateShootModeCanvas(bool activate) { ActivateStageCanvas(shootModeCanvas.get(), activate); }

// OnActivate is called on showing and not on hiding; hiding refreshes the equipment icon of the
// before-game panel instead.
void CanvasController::ActivateInGameCanvas(bool activate) {
  if (activate) {
    UIAlpha::Lerp(ObjectOf(inGameCanvas.get()), true, FadeDuration, false);
    if (auto* c = inGameCanvas.get()) c->OnActivate(true);
  } else {
    UpdateSpecialEquipmentIcon();
    UIAlpha::Lerp(ObjectOf(inGameCanvas.get()), false, FadeDuration, true);
  }
}

engine::Object* CanvasController::CurrentStageCanvas() const {
  auto* level = LevelController::instance;
  if (!level) return nullptr;
  auto* stage = level->currentStage.stageController.get();
  if (!stage) return nullptr;
  // Exact types are compared, not inheritance: a stage that reports a class derived from
  // RunStageController gets null. A new stage type with its own controls needs a line here.
  const std::type_index type = stage->GetStageType();
  if (type == typeid(RunStageController)) return ObjectOf(runStageCanvas.get());
  if (type == typeid(JumpStageController)) return ObjectOf(jumpStageCanvas.get());
  if (type == typeid(LadderStageController)) return ObjectOf(ladderStageCanvas.get());
  if (type == typeid(VehicleStageController)) return ObjectOf(vehicleStageCanvas.get());
  return nullptr;
}

void CanvasController::ActivateCurrentStageControlls(bool activate) {
  // Recorded before the canvas is looked up, so the flag follows the request even when the stage
  // has no canvas.
  currentStageControllIsActive_ = activate;
  engine::Object* canvas = CurrentStageCanvas();
  if (!canvas) return;
  if (!activate) {
    canvas->SetActive(false);
    return;
  }
  // The hub or the canvas may be destroyed before the delay ends, so the delayed call holds Refs
  // and not raw pointers. The canvas is chosen now, not when the delay ends.
  engine::Ref<CanvasController> self(this);
  engine::Ref<engine::Object> target(canvas);
  // Scaled time: a paused game keeps the controls away.
  stageControlsReturn_ = engine::Tweens::DelayedCall(StageControlsReturnDelay, [self, target] {
    auto* hub = self.get();
    // Hiding does not cancel a waiting call; this flag makes it harmless. Controls asked back at 0
    // s and hidden again at 0.2 s stay hidden, because the call at 0.4 s finds the flag false.
    // Undisturbed, the fade starts at 0.4 s and ends at 0.55 s.
    if (!hub || !hub->currentStageControllIsActive_) return;
    UIAlpha::Lerp(target.get(), true, StageControlsReturnFade, false);
  });
}

// An unset link leaves just the click sound; the same holds for the outfit and special equipment
// menus below.
void CanvasController::ActivateWeaponMenu(bool activate) {
  EffectsManager::PlayClickSound();
  Call(links.WeaponMenu_Show, activate);
}

void CanvasController::ActivateOutfitMenu(bool activate) {
  EffectsManager::PlayClickSound();
  Call(links.OutfitCanvasManager_Show, activate);
}

void CanvasController::ActivateSpecialEquipmentMenu(bool activate) {
  EffectsManager::PlayClickSound();
  Call(links.SpecialEquipmentMenu_Show, activate);
}

void CanvasController::ActivateStuntsMenu(bool activate) {
  EffectsManager::PlayClickSound();
  ActivateStuntsCanvas(activate);
}

// The stunt screen and the level screens are opposites, hence the negated argument. On closing,
// the HUD reads the money again, since it may have changed while the menu was open.
void CanvasController::ActivateStuntsCanvas(bool activate) {
  EffectsManager::PlayClickSound();
  Call(links.StuntUI_v2_Show, activate);
  UIAlpha::Lerp(ObjectOf(beforeGameCanvas.get()), !activate, FadeDuration, false);
  UIAlpha::Lerp(ObjectOf(gameControllerCanvas.get()), !activate, FadeDuration, false);
  if (auto* hud = gameControllerCanvas.get(); hud && !activate) hud->UpdateMoneyText();
  ActivateCurrentStageControlls(!activate);
}

void CanvasController::Update() {
  // The damage overlay fades also while the in-game canvas is hidden.
  InGameCanvas* c = inGameCanvas.get();
  if (c && !c->gameObject()->activeInHierarchy()) c->StepBloodScreen();
}

// On closing, the panel and the HUD start to fade in at once, while the stage's controls first
// wait out StageControlsReturnDelay.
void CanvasController::ShowLevelScreensUnderShop(bool show) {
  if (auto* panel = beforeGameCanvas.get()) UIAlpha::Lerp(panel->gameObject(), show, FadeDuration, true);
  if (auto* hud = gameControllerCanvas.get()) UIAlpha::Lerp(hud->gameObject(), show, FadeDuration, true);
  ActivateCurrentStageControlls(show);
}

void CanvasController::OnDestroy() {
  // The link is a member of the hub, so it must be unregistered before the hub goes; otherwise a
  // pointer into a destroyed object would stay registered.
  IShootModeCanvas::Unregister(&shootModeLink_);
  if (auto* c = inGameCanvas.get()) c->Release();
  // Cleared just when it still points to this hub's panel, so a panel published since by another
  // hub stays reachable. The hub's own pointer below follows the same rule.
  if (BeforeGameCanvas::instance == beforeGameCanvas.get()) BeforeGameCanvas::instance = nullptr;
  if (instance == this) instance = nullptr;
}
