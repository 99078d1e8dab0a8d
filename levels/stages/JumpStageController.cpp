/*
 * Runs a jump stage from entry to take-off. Entry prepares the controls, the player's stage
 * handler and the flag; progress updates then aim the arrow, and StartJumpMotion turns the final
 * progress into a jump for the player's controller. The arrow's delayed hiding outlives the jump,
 * so re-entry has to cancel it. Leaving or resetting the stage puts the flag and canvas back.
 */
#include "levels/stages/JumpStageController.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/skeleton/SAController.h"
#include "core/routines/CoroutineManager.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "levels/LevelController.h"
#include "levels/SStageHandler.h"
#include "levels/game/GameController.h"
#include "levels/objects/StageFlag.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"

TUMBLER_COMPONENT(JumpStageController);

namespace {
const bool g_resetHook = [] {
  // Clears the static pointer on a world reset, so it cannot lead to a stage of the old world.
  engine::World::OnReset([] { JumpStageController::instance = nullptr; });
  return true;
}();
}  // namespace

void JumpStageController::Describe(engine::Fields<JumpStageController> f) {
  StageController::Describe(f);
  f("playerInitializationPoint", &JumpStageController::playerInitializationPoint)("arrow", &JumpStageController::arrow)(
      "minAngle", &JumpStageController::minAngle)("maxAngle", &JumpStageController::maxAngle)(
      "jumpForceModifier", &JumpStageController::jumpForceModifier)("jumpAngle", &JumpStageController::jumpAngle)(
      "angleIsGlobal", &JumpStageController::angleIsGlobal)("flagTemplate", &JumpStageController::flagTemplate)(
      "flagAnchor", &JumpStageController::flagAnchor);
}

engine::Vec3 JumpStageController::GetStageDirection() const {
  // Without an initialization point the stage is taken to face the world's right.
  return playerInitializationPoint ? playerInitializationPoint->right() : engine::Vec3::right();
}

void JumpStageController::Awake() {
  // Under the stage, so the flag goes with the level scene.
  flag = MakeFlag(flagTemplate.get(), flagAnchor.get(), AimRotation(), transform());
}

void JumpStageController::OnEnterStage(const GameEvent& e) {
  StageController::OnEnterStage(e);
  stageState = StageState::active;
  InitializeStage();
}

// Does the same setup as OnEnterStage but skips the base class's event handling.
void JumpStageController::OnJumpStageEnter() {
  stageState = StageState::active;
  InitializeStage();
}

void JumpStageController::InitializeStage() {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = true;
  ILevelScreens* screens = ILevelScreens::current();
  screens->ActivateJumpStageCanvas(true);
  screens->SetJumpControlsStart();
  if (ILevelPlayer* p = ILevelPlayer::instance())
    if (engine::Object* o = p->PlayerObject())
      if (SStageHandler* h = o->GetComponentInChildren<SStageHandler>()) h->InitializeWithStage(this);
  // A fade left over from the last jump off this stage would hide the new aim.
  if (arrowHide_.running())
    if (auto* host = CoroutineManager::InstanceIfExist()) host->Stop(arrowHide_);
  // Makes the next UpdateArrowLocation call fade the arrow in again.
  arrowIsActive = false;
  if (flag) flag->SetFlagState(StageFlagState::active);
}

float JumpStageController::ArrowAngle(float progress) const {
  // Limits progress to 0..1 before interpolating: with angles 20 and 70, 0.5 gives 45 and 1.4
  // gives 70.
  return minAngle + std::clamp(progress, 0.0f, 1.0f) * (maxAngle - minAngle);
}

// Unlike ArrowAngle, the result includes the aim rotation, since both limits are turned by it
// before blending. If that rotation is 10 degrees about forward, limits 20 and 70 become 30 and
// 80, and half progress gives 55.
float JumpStageController::JumpAngleFor(float progress) const {
  const engine::Quat r = AimRotation();
  const engine::Quat a = r * engine::Quat::AngleAxis(minAngle, engine::Vec3::forward());
  const engine::Quat b = r * engine::Quat::AngleAxis(maxAngle, engine::Vec3::forward());
  return DepthAngle(engine::Quat::Slerp(a, b, progress));
}

void JumpStageController::UpdateArrowLocation(float progress) {
  // Comes before the checks below, so the arrow counts as active even when there is no spine to
  // place it on.
  if (!arrowIsActive) ActivateArrow(true);
  SController* c = ILevelPlayer::controller();
  ISLimb* spine = c && c->animationController ? c->animationController->FindLimb("spine0") : nullptr;
  engine::Object* a = arrow.get();
  if (!a || !spine) return;
  const engine::Quat turn = engine::Quat::AngleAxis(ArrowAngle(progress), engine::Vec3::forward());
  // The position is read anew on each call, so the arrow follows the spine. The aim rotation
  // stands on the left so that the turn happens within the stage's tilted frame.
  a->transform()->SetPositionAndRotation(spine->GetTransform()->position(), AimRotation() * turn);
}

void JumpStageController::StartJumpMotion(float progress) {
  SController* c = ILevelPlayer::controller();
  // Set before PerformJump, so the controller is already in its animation state when the jump
  // begins.
  if (c) c->controllerState = SCState::animation;
  jumpAngle = JumpAngleFor(progress);
  JumpArgs args;
  args.jumpAngle = jumpAngle;
  args.progressPercent = progress;
  args.jumpForceModifier = jumpForceModifier;
  args.angleIsGlobal = angleIsGlobal;
  // The stickman takes the tilt off for its take-off clip, global angles or not.
  args.stageRotation = DepthAngle(GetStageRotation());
  if (c) c->PerformJump(args);
  // The controls are hidden even if no player controller was there to jump.
  ILevelScreens::current()->ActivateJumpStageCanvas(false);
  // The stage may be destroyed during the delay, so the action holds a Ref and tests it instead of
  // using a raw this.
  engine::Ref<JumpStageController> self(this);
  // The handle is kept so that InitializeStage can stop the pending hide.
  arrowHide_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (self) self->ActivateArrow(false);
      },
      ArrowHideDelay);
}

void JumpStageController::ActivateArrow(bool active) {
  arrowIsActive = active;
  FadeArrow(arrow.get(), active);
}

void JumpStageController::OnSwitchToNewStage() {
  StageController::OnSwitchToNewStage();
  if (flag) flag->SetFlagState(StageFlagState::none);
}

void JumpStageController::OnResetToInitialStage() {
  StageController::OnResetToInitialStage();
  LevelController* lc = LevelController::instance;
  StageController* initial = lc ? lc->initializationStage.stageController.get() : nullptr;
  // The canvas stays up only when the level's initial stage is itself a jump stage; with no level
  // controller or initial stage it is hidden.
  if (!initial || initial->GetStageType() != typeid(JumpStageController))
    ILevelScreens::current()->ActivateJumpStageCanvas(false);
}

void JumpStageController::OnDestroy() {
  // If another jump stage has become the instance, destroying this one must leave that pointer
  // alone.
  if (instance == this) instance = nullptr;
}
