/*
 * Runs one charge from press to release. Awake wires the button events to OnDown and OnUp, which
 * call Press in state none and Release in state active, while Update moves the phase and the fill
 * image.
 */
#include "ui/controls/ChargeButton.h"

#include <cmath>

#include "engine/Time.h"
#include "ui/hub/CanvasController.h"

void ChargeButton::Awake() {
  if (created_) return;
  created_ = true;
  Initialize();
  OnDownEvent.AddListener([this](engine::PointerEventData* e) { OnDown(e); });
  OnUpEvent.AddListener([this](engine::PointerEventData* e) { OnUp(e); });
  // Up and click share one handler; once Release has left the active state, the second of them
  // does nothing.
  OnClickEvent.AddListener([this](engine::PointerEventData* e) { OnUp(e); });
}

void ChargeButton::Initialize() {
  rawProgress = InitialRawProgress();
  if (auto* img = progressImage.get()) img->fillAmount = 0;
  setChargeState(ChargeState::none);
}

void ChargeButton::Update() {
  if (chargeState() != ChargeState::active || !isPressed) return;
  rawProgress += engine::Time::deltaTime() * speed;
  float p = GetProgress();
  if (auto* img = progressImage.get()) img->fillAmount = p;
  OnCharging(p);
}

void ChargeButton::OnDown(engine::PointerEventData*) {
  if (chargeState() == ChargeState::none) Press();
}

void ChargeButton::OnUp(engine::PointerEventData*) {
  if (chargeState() == ChargeState::active) Release(GetProgress());
}

// Maps the sine to 0..1: phase -pi/2 gives 0, phase 0 gives 0.5 and pi/2 gives 1.
float ChargeButton::GetProgress() const { return std::sin(rawProgress) * 0.5f + 0.5f; }

void ChargeButton::HideBeforeGameGroup() {
  if (auto* hub = CanvasController::instance) hub->HideBeforeGameGroup();
}
