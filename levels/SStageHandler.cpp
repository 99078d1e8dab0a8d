/*
 * Poses the player's stickman for a stage that has just been entered. InitializeWithStage picks
 * the routine by stage type; each one switches the controller to its animation state, turns the
 * physics body off and shows the animated one. Run and jump stages share StandOnStage, which
 * finishes in a deferred action, while the ladder pose is set at once. Both ways end in
 * FollowAnimated, so the camera turns to the body after it has been placed.
 */
#include "levels/SStageHandler.h"

#include "character/skeleton/SAController.h"
#include "character/skeleton/SALerp.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "levels/LevelController.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"

TUMBLER_COMPONENT(SStageHandler);

void SStageHandler::Describe(engine::Fields<SStageHandler> f) {
  f("controller", &SStageHandler::controller)("physicsController", &SStageHandler::physicsController)(
      "animationController", &SStageHandler::animationController);
}

void SStageHandler::Awake() { Link(); }

// Fills only the references that are still empty, so ones set beforehand are kept. It runs again
// before each stage because the controller may not have been there, or not complete, at Awake.
void SStageHandler::Link() {
  if (!controller) controller = gameObject()->GetComponentInChildren<SController>(true);
  if (SController* c = controller.get()) {
    if (!physicsController) physicsController = c->physicsController;
    if (!animationController) animationController = c->animationController;
  }
}

engine::Transform* SStageHandler::animatedBody() const {
  SAController* a = animationController.get();
  return a ? a->rootTransform() : nullptr;
}

void SStageHandler::InitializeWithStage(StageController* stage) {
  if (!stage) return;
  Link();
  // The type comparison is what makes the static_casts below valid, so a new stage kind needs its
  // own branch here.
  const std::type_index t = stage->GetStageType();
  if (t == typeid(RunStageController)) InitializeRunStage(static_cast<RunStageController*>(stage));
  else if (t == typeid(JumpStageController)) InitializeJumpStage(static_cast<JumpStageController*>(stage));
  else if (t == typeid(LadderStageController)) InitializeLadderStage(static_cast<LadderStageController*>(stage));
}

void SStageHandler::InitializeRunStage(RunStageController* stage) {
  StandOnStage(stage->playerInitializationPoint.get(), stage->GetStageRotation(), false);
}

void SStageHandler::InitializeJumpStage(JumpStageController* stage) {
  StandOnStage(stage->playerInitializationPoint.get(), stage->GetStageRotation(), true);
}

// Rotation and the switch from physics to animation happen at once; the idle animation, the
// position and the camera follow in the deferred action. Without a controller nothing is changed
// or scheduled.
void SStageHandler::StandOnStage(engine::Transform* point, const engine::Quat& stageRotation, bool jumpIdle) {
  SController* c = controller.get();
  if (!c) return;
  c->controllerState = SCState::animation;
  if (engine::Transform* body = animatedBody()) body->set_rotation(stageRotation);
  c->EnableSPhysicsObject(false);
  c->ShowSAnimationObjectGraphics(true);
  if (c->lerpController) c->lerpController->LerpPhysicsToAnimation(c, nullptr);
  // The action can outlive the handler or the stage's start point, so it captures Refs and tests
  // them when it runs. If the point is gone, the body keeps its position but still gets its idle
  // animation.
  engine::Ref<SStageHandler> self(this);
  engine::Ref<engine::Transform> at(point);
  CoroutineManager::instance()->RunAction(
      [self, at, jumpIdle] {
        SStageHandler* h = self.get();
        if (!h || !h->animationController) return;
        if (jumpIdle) h->animationController->PlayJumpIdleAnimation();
        else h->animationController->PlayRunIdleAnimation();
        if (engine::Transform* body = h->animatedBody(); body && at) body->set_position(at->position());
        // Read when the action runs, not when it is scheduled; without a level controller the
        // camera does not cut.
        LevelController* lc = LevelController::instance;
        h->FollowAnimated(lc && lc->currentStageIsFirst);
      },
      1);
}

// Unlike the standing pose, this one has no physics-to-animation lerp and no wait: the body goes
// straight to the ladder point for 0, turned with the ladder.
void SStageHandler::InitializeLadderStage(LadderStageController* stage) {
  SController* c = controller.get();
  if (!c) return;
  c->controllerState = SCState::animation;
  c->EnableSPhysicsObject(false);
  c->ShowSAnimationObjectGraphics(true);
  if (animationController) animationController->PlayLadderClimbAnimation();
  if (engine::Transform* body = animatedBody())
    body->SetPositionAndRotation(stage->GetPlayerLadderPoint(0), stage->GetLadderRotation());
  LevelController* lc = LevelController::instance;
  FollowAnimated(lc && lc->currentStageIsFirst);
}

void SStageHandler::FollowAnimated(bool cut) {
  if (!CameraFollow::hasInstanceSafe() || !animationController) return;
  CameraFollow::inst()->TrackSLimbsHolder(animationController.get(), cut, "spine0");
}
