/*
 * Moves a stage between none, active and passed as the level's events arrive, and fires the scene
 * events attached to entering, passing and resetting. Entering also hides the restart button and
 * tells the player which stage it is on; passing shows the button again. The static helpers
 * further down work only from their arguments, so a derived stage can call them in any state.
 */
#include "levels/stages/StageController.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/objects/StageFlag.h"
#include "levels/seams/ILevelScreens.h"

TUMBLER_COMPONENT(StageController);

void StageController::OnEnterStage(const GameEvent&) {
  stageState = StageState::active;
  OnEnterActions.Invoke();
  ILevelScreens::current()->ShowRestartButton(false);
  // The state is already active and OnEnterActions have run when the player hears of the stage;
  // without a player the stage is entered all the same.
  if (ILevelPlayer* p = ILevelPlayer::instance()) p->OnEnterStage(this);
}

void StageController::OnStartStageGameplay(const GameEvent&) { stageState = StageState::active; }

void StageController::OnFailStage(const GameEvent&) { stageState = StageState::passed; }

void StageController::OnPassStage(const GameEvent&) {
  stageState = stageReplayMode == StageReplayMode::multiple ? StageState::none : StageState::passed;
  OnPassActions.Invoke();
  ILevelScreens::current()->ShowRestartButton(true);
}

void StageController::OnResetToInitialStage() {
  stageState = StageState::none;
  OnResetActions.Invoke();
}

void StageController::OnSwitchToNewStage() {}

std::string StageController::ToString() const {
  return (gameObject() ? gameObject()->name : std::string("?")) + " (" + engine::SimpleTypeName(typeid(*this)) + ")";
}

engine::Quat StageController::StageRotationOf(const engine::Transform* point) {
  if (!point) return engine::Quat::identity();
  // Only the direction of the right axis counts: a point rolled about its own right axis gives no
  // turn.
  return engine::Quat::FromToRotation(engine::Vec3::right(), point->right());
}

void StageController::FadeArrow(engine::Object* arrow, bool active) {
  if (!arrow) return;
  for (engine::SpriteRenderer* sr : arrow->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    // A fade still running on this sprite is dropped first, or two tweens would write the same
    // colour.
    engine::Tweens::Kill(sr);
    engine::Color to = sr->color;
    to.a = active ? 1.0f : 0.0f;
    engine::Tweens::ColorTo(sr, to, active ? 0.1f : 0.3f)->SetEase(engine::Ease::InExpo);
  }
}

StageFlag* StageController::MakeFlag(engine::Object* flagTemplate, const engine::Transform* anchor,
                                     const engine::Quat& rotation, engine::Transform* parent) {
  // Callers must expect null: for a missing template or anchor, and for a clone with no StageFlag
  // on or below it.
  if (!flagTemplate || !anchor) return nullptr;
  engine::Object* o = engine::Object::Instantiate(flagTemplate, anchor->position(), rotation, parent);
  return o ? o->GetComponentInChildren<StageFlag>() : nullptr;
}

float StageController::DepthAngle(const engine::Quat& q) {
  // One correction each way is enough for Euler angles within a turn: -30 becomes 330, and 360
  // becomes 0.
  float z = q.eulerAngles().z;
  if (z < 0) z += 360;
  if (z >= 360) z -= 360;
  return z;
}
