/*
 * Takes the player's ragdoll from a trigger volume to a stage: OnTriggerEnterEvent filters the
 * contact and starts one delayed check, CheckAndPlay repeats the tests, and PlayTransition starts
 * the blend whose completion initializes the stage. pendingCheck_ covers the wait and isLerping
 * the blend, so further contacts are ignored during both. Subclasses supply the target, the two
 * durations and the final player test.
 */
#include "levels/transitions/StageEnterTrigger.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SLerpSettings.h"
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "levels/LevelController.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/StageController.h"
#include "levels/transitions/ColliderTrigger.h"
#include "levels/transitions/StageBlend.h"

namespace {
// Only the torso counts, so a hand or foot crossing the volume does not start an entry.
bool IsSpineLimb(const SPhysicsLimb* limb) {
  return limb->limbName == "spine0" || limb->limbName == "spine1" || limb->limbName == "spine2";
}
}  // namespace

void StageEnterTrigger::Describe(engine::Fields<StageEnterTrigger> f) {
  f("trigger", &StageEnterTrigger::trigger)("animationAnchorPoint", &StageEnterTrigger::animationAnchorPoint)(
      "isLerping", &StageEnterTrigger::isLerping);
}

void StageEnterTrigger::Awake() {
  ColliderTrigger* t = trigger.get();
  if (!t) {
    Log::Error(engine::SimpleTypeNameOf(*this) + " '" + name() + "': no trigger");
    return;
  }
  engine::Ref<StageEnterTrigger> self(this);
  enterHandler_ = t->OnEnterEvent.Add([self](engine::Collider* c, ColliderTrigger* source) {
    if (StageEnterTrigger* me = self.get()) me->OnTriggerEnterEvent(c, source);
  });
  // Set only after a successful subscription; OnDestroy uses it to find the listener that holds
  // enterHandler_.
  subscribed_ = t;
}

// Stops the wait but not a blend already under way; that blend's callback finds its Ref empty and
// does nothing.
void StageEnterTrigger::OnDestroy() {
  if (ColliderTrigger* t = subscribed_.get()) t->OnEnterEvent.Remove(enterHandler_);
  subscribed_.reset();
  if (pendingCheck_.running())
    if (auto* cm = CoroutineManager::InstanceIfExist()) cm->Stop(pendingCheck_);
}

bool StageEnterTrigger::TargetIsFree() const {
  StageController* stage = target();
  return stage && stage->stageState == StageState::none;
}

void StageEnterTrigger::OnTriggerEnterEvent(engine::Collider* c, ColliderTrigger*) {
  GameController* gc = GameController::instance;
  if (!gc || !gc->CanTriggerMapStages() || isLerping || !c) return;
  // The collider may sit on a child of the limb's object, so the limb is searched for upwards.
  SPhysicsLimb* limb = c->GetComponentInParent<SPhysicsLimb>();
  if (!limb || !TargetIsFree() || !IsSpineLimb(limb)) return;
  // The three spine limbs usually arrive together: one check for all of them.
  if (pendingCheck_.running()) return;
  engine::Ref<StageEnterTrigger> self(this);
  pendingCheck_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (StageEnterTrigger* me = self.get()) me->CheckAndPlay();
      },
      checkDelay());
}

// Repeats the conditions tested on contact, because they may have changed during checkDelay(). A
// failed check is not retried: it takes a new contact to start another.
void StageEnterTrigger::CheckAndPlay() {
  // Another entry may have taken the player during the wait.
  if (isLerping || !TargetIsFree()) return;
  SController* controller = ILevelPlayer::controller();
  // A player who died while the check waited stays where it fell.
  if (!controller || controller->condition != SCondition::alive || !CheckPlayer(controller)) return;
  PlayTransition(controller);
}

void StageEnterTrigger::PlayTransition(SController* controller) {
  if (!controller) return;
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = false;
  // Must be set before IntoAnimation, which calls `done` at once when the figure has no blend.
  // OnLerpCompleted clears the flag, so setting it afterwards would leave it true and block every
  // later entry.
  isLerping = true;
  if (SAController* anim = controller->animationController.get()) {
    engine::Transform* body = anim->rootTransform();
    // The body moves to the anchor before the blend starts, giving the ragdoll a pose at the
    // landing spot to ease into. Without an anchor it stays where it is.
    if (engine::Transform* anchor = animationAnchorPoint.get()) body->set_position(anchor->position());
    anim->PlayRunIdleAnimation();  // IK on, right-facing, "standing_idle"
    // The pose is held still as the blend's goal; OnLerpCompleted restores the speed.
    if (anim->anim) anim->anim->speed = 0;
  }
  engine::Ref<StageEnterTrigger> self(this);
  engine::Ref<SController> who(controller);
  auto done = [self, who] {
    // The level may have been unloaded while the ragdoll blended.
    StageEnterTrigger* me = self.get();
    SController* c = who.get();
    if (me && c) me->OnLerpCompleted(c);
  };
  // On a run stage the 0.2 s wait and this 0.3 s blend put the stage entry about 0.5 s after
  // contact; on a jump stage, 0.75 s and 0.5 s make 1.25 s.
  StageBlend::IntoAnimation(controller, lerpTime(), done);
}

void StageEnterTrigger::OnLerpCompleted(SController* controller) {
  SAController* anim = controller->animationController.get();
  if (anim && CameraFollow::hasInstanceSafe()) CameraFollow::inst()->TrackSLimbsHolder(anim, false, "spine0");
  controller->ShowSPhysicsObjectGraphics(false);
  controller->ShowSAnimationObjectGraphics(true);
  if (anim && anim->anim) anim->anim->speed = 1;
  // The stage is initialized while isLerping is still true, so a contact raised during that call
  // cannot start a second entry.
  InitializeTargetStage();
  isLerping = false;
}

void StageEnterTrigger::InitializeTargetStage() {
  if (LevelController* lc = LevelController::instance) lc->InitializeStage(target());
}
