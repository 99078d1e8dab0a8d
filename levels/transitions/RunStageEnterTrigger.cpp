#include "levels/transitions/RunStageEnterTrigger.h"

#include "character/skeleton/SAController.h"
#include "character/skeleton/SALerp.h"
#include "character/control/SController.h"
#include "character/skeleton/SLerpSettings.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/LevelController.h"
#include "levels/stages/RunStageController.h"
#include "levels/transitions/ColliderTrigger.h"

TUMBLER_COMPONENT(RunStageEnterTrigger);

namespace {
bool IsSpineLimb(const SPhysicsLimb* limb) {
  return limb->limbName == "spine0" || limb->limbName == "spine1" || limb->limbName == "spine2";
}
}  // namespace

void RunStageEnterTrigger::Describe(engine::Fields<RunStageEnterTrigger> f) {
  f("targetStage", &RunStageEnterTrigger::targetStage)("trigger", &RunStageEnterTrigger::trigger)(
      "animationAnchorPoint", &RunStageEnterTrigger::animationAnchorPoint)("isLerping", &RunStageEnterTrigger::isLerping);
}

void RunStageEnterTrigger::Awake() {
  ColliderTrigger* t = trigger.get();
  if (!t) {
    Log::Error("RunStageEnterTrigger '" + name() + "': no trigger");
    return;
  }
  engine::Ref<RunStageEnterTrigger> self(this);
  enterHandler_ = t->OnEnterEvent.Add([self](engine::Collider* c, ColliderTrigger* source) {
    if (RunStageEnterTrigger* me = self.get()) me->OnTriggerEnterEvent(c, source);
  });
  subscribed_ = t;
}

void RunStageEnterTrigger::OnDestroy() {
  if (ColliderTrigger* t = subscribed_.get()) t->OnEnterEvent.Remove(enterHandler_);
  subscribed_.reset();
  if (pendingCheck_.running())
    if (auto* cm = CoroutineManager::InstanceIfExist()) cm->Stop(pendingCheck_);
}

void RunStageEnterTrigger::OnTriggerEnterEvent(engine::Collider* c, ColliderTrigger*) {
  GameController* gc = GameController::instance;
  if (!gc || !gc->CanTriggerMapStages() || isLerping || !c) return;
  SPhysicsLimb* limb = c->GetComponentInParent<SPhysicsLimb>();
  if (!limb) return;
  RunStageController* stage = targetStage.get();
  if (!stage || stage->stageState != StageState::none) return;
  if (!IsSpineLimb(limb)) return;
  // The three spine limbs usually arrive together: one check for all of them.
  if (pendingCheck_.running()) return;
  engine::Ref<RunStageEnterTrigger> self(this);
  pendingCheck_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (RunStageEnterTrigger* me = self.get()) me->CheckAndPlay();
      },
      CheckDelay);
}

void RunStageEnterTrigger::CheckAndPlay() {
  if (isLerping) return;
  ILevelPlayer* player = ILevelPlayer::instance();
  if (!player || player->IsInShootMode()) return;
  SController* controller = ILevelPlayer::controller();
  // A player who died while the check waited stays where it fell.
  if (!controller || controller->condition != SCondition::alive) return;
  if (SPController* phys = controller->physicsController.get(); phys && phys->isGrabbing()) return;
  PlayTransition(controller);
}

void RunStageEnterTrigger::PlayTransition(SController* controller) {
  if (!controller) return;
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = false;
  isLerping = true;
  if (SAController* anim = controller->animationController.get()) {
    engine::Transform* body = anim->rootTransform();
    if (engine::Transform* anchor = animationAnchorPoint.get()) body->set_position(anchor->position());
    anim->PlayRunIdleAnimation();  // IK on, right-facing, "standing_idle"
    if (anim->anim) anim->anim->speed = 0;
  }
  engine::Ref<RunStageEnterTrigger> self(this);
  engine::Ref<SController> who(controller);
  auto done = [self, who] {
    // The level may have been unloaded while the ragdoll blended.
    RunStageEnterTrigger* me = self.get();
    SController* c = who.get();
    if (me && c) me->OnLerpCompleted(c);
  };
  SALerp* lerp = controller->lerpController.get();
  if (!lerp) {
    Log::Error("RunStageEnterTrigger: the player has no blend; entering the stage at once");
    done();
    return;
  }
  SLerpSettings s;
  s.lerpTime = LerpTime;
  lerp->LerpPhysicsToAnimationIK(controller, done, s);
}

void RunStageEnterTrigger::OnLerpCompleted(SController* controller) {
  SAController* anim = controller->animationController.get();
  if (anim && CameraFollow::hasInstanceSafe()) CameraFollow::inst()->TrackSLimbsHolder(anim, false, "spine0");
  controller->ShowSPhysicsObjectGraphics(false);
  controller->ShowSAnimationObjectGraphics(true);
  if (anim && anim->anim) anim->anim->speed = 1;
  InitializeTargetStage();
  isLerping = false;
}

void RunStageEnterTrigger::InitializeTargetStage() {
  if (LevelController* lc = LevelController::instance) lc->InitializeStage(targetStage.get());
}
