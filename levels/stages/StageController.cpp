#include "levels/stages/StageController.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"

TUMBLER_COMPONENT(StageController);

void StageController::OnEnterStage(const GameEvent&) {
  stageState = StageState::active;
  OnEnterActions.Invoke();
  ILevelScreens::current()->ShowRestartButton(false);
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
  return engine::Quat::FromToRotation(engine::Vec3::right(), point->right());
}
