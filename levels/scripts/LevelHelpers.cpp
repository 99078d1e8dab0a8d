// The level scripts' behaviour and registration.
#include "character/control/SController.h"
#include "character/roles/SPlayer.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "levels/objects/LevelCamera.h"
#include "levels/scripts/CameraLevelHelpers.h"
#include "levels/scripts/Level18Helper.h"
#include "levels/scripts/Level21Helper.h"
#include "levels/scripts/Level24Helper.h"

TUMBLER_COMPONENT(Level18Helper);
TUMBLER_OPERATIONS(Level18Helper);
TUMBLER_COMPONENT(Level24Helper);
TUMBLER_OPERATIONS(Level24Helper);
TUMBLER_COMPONENT(Level21Helper);
TUMBLER_COMPONENT(Level20Helper);
TUMBLER_OPERATIONS(Level20Helper);
TUMBLER_COMPONENT(Level25Helper);
TUMBLER_OPERATIONS(Level25Helper);
TUMBLER_COMPONENT(Level26Helper);
TUMBLER_OPERATIONS(Level26Helper);

// Ends the follow that OnGrabTrashBox began in the base class.
void Level18Helper::OnUngrabTrashBox() { LevelCamera::Stop(); }

// Called from TrashBoxHelper::Update, which has already checked that the body is not null.
void Level24Helper::Push(engine::Rigidbody* box) {
  SController* c = SPlayer::instance ? SPlayer::instance->controller.get() : nullptr;
  // Reduces the input to its sign: -0.3 gives 0 - 1 = -1, so the default force pushes by -20 along
  // x. Without a controller the push is zero.
  const int n = c ? (c->torqueInput > 0) - (c->torqueInput < 0) : 0;
  box->AddForce({n * force, 0, 0});
}

void Level21Helper::FixedUpdate() {
  if (!bridgeT || !bridgeHj) return;
  // The comparison is strict: with the default 90, a z angle of 91 stops the motor and exactly 90
  // does not. Nothing here turns the motor on again.
  if (bridgeT->eulerAngles().z > bridgeMinAnge) bridgeHj->useMotor = false;
}

void Level20Helper::OnGrabMovingPlatform() {
  LevelCamera::Follow(LevelCamera::PlayerSpine(), 0.2f, 1000000, 0.5f, 9, {3, 3, 0});
}

// Passes the same values as Level20Helper::OnGrabMovingPlatform, but each keeps its own copy, so
// tuning one leaves the other as it was.
void Level25Helper::SetCameraSettings() {
  LevelCamera::Follow(LevelCamera::PlayerSpine(), 0.2f, 1000000, 0.5f, 9, {3, 3, 0});
}

void Level26Helper::Start() { MCFuncExt::Wait(this, [this] { SetCameraSettings(); }, 0.2f); }

void Level26Helper::SetCameraSettings() {
  LevelCamera::Follow(LevelCamera::PlayerSpine(), 1, 1000000, 0.5f, 9, {3, -3, 0});
}
