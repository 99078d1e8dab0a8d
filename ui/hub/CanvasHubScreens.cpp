/*
 * Answers the level's screen calls by passing them to the CanvasController on the same object.
 * Awake puts this component in front of the screens registered until then and keeps them as
 * previous_; OnDestroy can put them back. Stage control calls do nothing when the hub or the
 * canvas is missing, and the queries then return false. Calls for the HUD go to the earlier
 * screens instead when the hub has no HUD.
 */
#include "ui/hub/CanvasHubScreens.h"

#include "engine/Registry.h"
#include "ui/hub/CanvasController.h"

TUMBLER_COMPONENT(CanvasHubScreens);

void CanvasHubScreens::Awake() {
  // A second run would find this component already registered and store it as its own previous_;
  // rest() would then lead back here without end.
  if (registered_) return;
  registered_ = true;
  ILevelScreens* before = ILevelScreens::current();
  previous_ = before == &LevelScreensStandIn::Shared() ? nullptr : before;
  ILevelScreens::Register(this);
}

void CanvasHubScreens::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  // If other screens have registered since, they stay current and previous_ is not put over them.
  if (ILevelScreens::current() != this) return;
  ILevelScreens::Unregister(this);
  if (previous_) ILevelScreens::Register(previous_);
}

// Looked up at each call, so no pointer has to be kept valid. It is null when the object has no
// CanvasController.
CanvasController* CanvasHubScreens::hub() const { return GetComponent<CanvasController>(); }

void CanvasHubScreens::PreInitialize() {
  if (auto* h = hub()) h->PreInitialize();
}
void CanvasHubScreens::Initialize() {
  if (auto* h = hub()) h->Initialize();
}
void CanvasHubScreens::ShowBeforeGameCanvas() {
  if (auto* h = hub()) h->ShowBeforeGameCanvas();
}
void CanvasHubScreens::SetBeforeGameGroupHided(bool hided) {
  if (auto* h = hub()) h->beforeGameGroupHided = hided;
}
// The flag lives in the hub, so without one this reads false even after a call that set it to
// true.
bool CanvasHubScreens::BeforeGameGroupHided() const {
  auto* h = hub();
  return h && h->beforeGameGroupHided;
}
void CanvasHubScreens::OnEnterInGameStage() {
  if (auto* h = hub()) h->OnEnterInGameStage();
}
void CanvasHubScreens::ActivateRunStageCanvas(bool active) {
  if (auto* h = hub()) h->ActivateRunStageCanvas(active);
}
// Switches the whole object, including the hub and this component on it, and works without a hub.
void CanvasHubScreens::ActivateCanvasObject(bool active) { gameObject()->SetActive(active); }

RunStageCanvas* CanvasHubScreens::runCanvas() const {
  auto* h = hub();
  return h ? h->runStageCanvas.get() : nullptr;
}
void CanvasHubScreens::SetRunControlsBeforeRun() {
  RunStageCanvas* c = runCanvas();
  if (!c) return;
  // A missing start button is skipped, but the before-run state is still set.
  if (auto* b = c->runStartButton.get()) b->Initialize();
  c->SetBeforeRunState();
}
void CanvasHubScreens::SetRunControlsDirection() {
  if (RunStageCanvas* c = runCanvas()) c->SetRunDirectionState();
}
// Reads the button at the moment of the call; a missing hub, canvas or button counts as not held.
bool CanvasHubScreens::RunLeftAngleHeld() const {
  RunStageCanvas* c = runCanvas();
  return c && c->leftAngleButton && c->leftAngleButton->isPressed;
}
bool CanvasHubScreens::RunRightAngleHeld() const {
  RunStageCanvas* c = runCanvas();
  return c && c->rightAngleButton && c->rightAngleButton->isPressed;
}

// Vehicle stage controls.
VehicleStageCanvas* CanvasHubScreens::vehicleCanvas() const {
  auto* h = hub();
  return h ? h->vehicleStageCanvas.get() : nullptr;
}
void CanvasHubScreens::ActivateVehicleStageCanvas(bool active) {
  if (auto* h = hub()) h->ActivateVehicleStageCanvas(active);
}
void CanvasHubScreens::ResetVehicleControlsForEntry() {
  if (VehicleStageCanvas* c = vehicleCanvas()) c->ResetForStageEntry();
}
void CanvasHubScreens::ActivateVehicleDismountGroup() {
  if (VehicleStageCanvas* c = vehicleCanvas()) c->ActivateDismountGroup();
}

// Jump and ladder stage controls.
void CanvasHubScreens::ActivateJumpStageCanvas(bool active) {
  if (auto* h = hub()) h->ActivateJumpStageCanvas(active);
}
void CanvasHubScreens::SetJumpControlsStart() {
  auto* h = hub();
  JumpStageCanvas* c = h ? h->jumpStageCanvas.get() : nullptr;
  if (!c) return;
  if (auto* b = c->jumpStartButton.get()) b->Initialize();
  c->ActivateJumpStartGroup(true);
}
void CanvasHubScreens::ActivateLadderStageCanvas(bool active) {
  if (auto* h = hub()) h->ActivateLadderStageCanvas(active);
}
void CanvasHubScreens::SetLadderControlsClimb() {
  auto* h = hub();
  LadderStageCanvas* c = h ? h->ladderStageCanvas.get() : nullptr;
  if (!c) return;
  c->ActivateLadderClimbGroup(true);
  if (auto* b = c->ladderJumpButton.get()) b->Initialize();
}
// Ladder input is read once per call, so the caller sets the pace.
void CanvasHubScreens::PollLadderControls() {
  auto* h = hub();
  if (LadderStageCanvas* c = h ? h->ladderStageCanvas.get() : nullptr) c->GetInput();
}

// HUD.
GameControllerCanvas* CanvasHubScreens::hud() const {
  auto* h = hub();
  return h ? h->gameControllerCanvas.get() : nullptr;
}
// One receiver gets the call: the hub's HUD if it is set, otherwise the earlier screens. The next
// three HUD calls follow the same rule.
void CanvasHubScreens::UpdateStats() {
  if (auto* c = hud()) c->UpdateStats();
  else rest()->UpdateStats();
}
void CanvasHubScreens::SetHealthBar(float fill) {
  if (auto* c = hud()) c->SetHealthPercent(fill);
  else rest()->SetHealthBar(fill);
}
void CanvasHubScreens::UpdateMoneyText() {
  if (auto* c = hud()) c->UpdateMoneyText();
  else rest()->UpdateMoneyText();
}
void CanvasHubScreens::ShowGameplayEndScreen() {
  if (auto* c = hud()) c->ShowGameplayEndScreen();
  else rest()->ShowGameplayEndScreen();
}
// Opening passes animated on, while closing is forced and ignores it. Without a HUD both arguments
// go to the earlier screens unchanged.
void CanvasHubScreens::ActivatePauseMenu(bool active, bool animated) {
  auto* c = hud();
  if (!c) return rest()->ActivatePauseMenu(active, animated);
  if (active) c->ActivatePauseMenu(true, animated);
  else c->ForceClosePauseMenu();
}

void CanvasHubScreens::ShowRestartButton(bool show) {
  auto* h = hub();
  if (InGameCanvas* c = h ? h->inGameCanvasComponent() : nullptr) c->ShowRestartButton(show);
  else rest()->ShowRestartButton(show);
}
