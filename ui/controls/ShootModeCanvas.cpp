/*
 * Polls the fire and rotate controls once per DoUpdate and sends the result to the current stage
 * controls. The ammo count and the reload notice share one text, so whichever was written last is
 * what shows.
 */
#include "ui/controls/ShootModeCanvas.h"

#include "engine/Registry.h"
#include "engine/input/Input.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(ShootModeCanvas);

namespace {
bool Held(const engine::Ref<UIButton>& b) { return b && b->isPressed; }
}  // namespace

void ShootModeCanvas::DoUpdate() {
  auto* weapon = IStageControls::current();
  if (Held(shootInputButton)) weapon->ShootInput();
  // The first match wins, in the order right button, left button, D, A: the left button with D
  // held gives 1. When nothing is held, 0 is still sent.
  float r = 0;
  if (Held(rotateRightButton))
    r = -1;
  else if (Held(rotateLeftButton))
    r = 1;
  else if (engine::Input::GetKey(engine::KeyCode::D))
    r = -1;
  else if (engine::Input::GetKey(engine::KeyCode::A))
    r = 1;
  weapon->RotateInput(r);
}

void ShootModeCanvas::StopShooting() { IStageControls::current()->StopShooting(); }

void ShootModeCanvas::SetAmmoCount(int ammo, int leftAmmo, bool ownedByPlayer) {
  // Keeps the counts of weapons held by others from overwriting the player's.
  if (!ownedByPlayer) return;
  if (auto* t = ammoText.get()) t->text = std::to_string(ammo) + "/" + std::to_string(leftAmmo);
}

void ShootModeCanvas::SetAmmoCount(int ammo) {
  if (auto* t = ammoText.get()) t->text = std::to_string(ammo);
}

void ShootModeCanvas::SetReloading(bool reloading) {
  // Passing false only empties the text; the count returns with the next SetAmmoCount.
  if (auto* t = ammoText.get()) t->text = reloading ? "Reloading..." : "";
}

void ShootModeCanvas::OnDestroy() {
  if (instance == this) instance = nullptr;
}
