/*
 * Turns a grab held for 1.5 scaled seconds into a climb onto the target stage. Awake listens to
 * the grab trigger and to the restart event; subclasses answer the grab and have GrabIsPlayers to
 * filter it, BeginHoldCheck to time it and PlayHangToRun for the climb itself. The climb holds the
 * clip still, blends the ragdoll onto it, then lets it run until its callback initializes the
 * stage. delayHandle is shared by the start, the expiry and the cancelling of the hold.
 */
#include "levels/transitions/HangClimbTransition.h"

#include "character/control/SController.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SAnimationCallbacks.h"
#include "character/skeleton/SLerpSettings.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/KarnwoodExtensions.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "levels/LevelController.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/StageController.h"
#include "levels/transitions/GrabListener.h"
#include "levels/transitions/StageBlend.h"

namespace {
constexpr const char* kHangToRun = "hang_to_run";
constexpr float kHangToRunLerpTime = 1;
}  // namespace

void HangClimbTransition::Describe(engine::Fields<HangClimbTransition> f) {
  f("grabTrigger", &HangClimbTransition::grabTrigger);
}

void HangClimbTransition::Awake() {
  if (GrabListener* g = grabTrigger.get()) {
    // The handlers capture a Ref and test it on each call, so a grab reported after this component
    // is gone does nothing.
    engine::Ref<HangClimbTransition> self(this);
    grabHandler_ = g->OnGrabEvent.Add([self](GrabLimb* limb, engine::Rigidbody* body) {
      if (HangClimbTransition* me = self.get()) me->OnGrabEvent(limb, body);
    });
    ungrabHandler_ = g->OnUngrabEvent.Add([self](GrabLimb* limb) {
      if (HangClimbTransition* me = self.get()) me->OnUngrabEvent(limb);
    });
    // OnDestroy removes the handlers from this remembered listener, so changing the public
    // grabTrigger later cannot leave them attached to the old one.
    subscribed_ = g;
  }
  // Held weakly by the bus: gone with the level scene, never called after it.
  EventManager::instance()->AddListener(
      EventManager::EventDelegate<::OnInGameRestartEvent>(this, &HangClimbTransition::OnInGameRestartEvent));
}

void HangClimbTransition::OnDestroy() {
  if (GrabListener* g = subscribed_.get()) {
    g->OnGrabEvent.Remove(grabHandler_);
    g->OnUngrabEvent.Remove(ungrabHandler_);
  }
  subscribed_.reset();
  StopHoldCheck();
}

void HangClimbTransition::OnInGameRestartEvent(const ::OnInGameRestartEvent&) {
  // The hold is cancelled before the subclass hook runs, so OnRestart starts with no check
  // pending.
  StopHoldCheck();
  OnRestart();
}

bool HangClimbTransition::GrabIsPlayers(const GrabLimb* limb) const {
  SController* player = ILevelPlayer::controller();
  if (!player || !limb || !limb->limb) return false;
  // Walks up from the limb to the figure that owns it; a hand of another figure finds a different
  // controller and is refused.
  SController* owner = KarnwoodExtensions::GetComponentInParentRecursively<SController>(limb->limb->transform(), true);
  if (owner != player) return false;
  StageController* stage = target();
  // A missing target counts as not free, and so does a stage in any state other than none.
  return stage && stage->stageState == StageState::none;
}

void HangClimbTransition::BeginHoldCheck() {
  // The second hand joining the first does not start a second check.
  if (delayHandle.running()) return;
  engine::Ref<HangClimbTransition> self(this);
  delayHandle = CoroutineManager::instance()->RunAction(
      [self] {
        HangClimbTransition* me = self.get();
        if (!me) return;
        // The handle is read before it is cleared: one already reset by StopHoldCheck reads as
        // unset and blocks the climb. Clearing it before PlayTransition lets a later grab start a
        // new check.
        const bool set = static_cast<bool>(me->delayHandle);
        me->delayHandle = {};
        GrabListener* g = me->grabTrigger.get();
        // The grab is looked at when the time expires, not throughout. Grabbed at 0 s, released at
        // 0.5 s and grabbed again at 1.2 s, the climb still starts at 1.5 s, unless the subclass
        // stops the check on release.
        if (!set || !g || !g->isGrabed) return;
        if (SController* c = ILevelPlayer::controller()) me->PlayTransition(c);
      },
      HoldTime);
}

void HangClimbTransition::StopHoldCheck() {
  // InstanceIfExist keeps this call, which also comes from OnDestroy, from creating a manager
  // during teardown.
  if (delayHandle.running())
    if (auto* host = CoroutineManager::InstanceIfExist()) host->Stop(delayHandle);
  delayHandle = {};
}

void HangClimbTransition::InitializeTargetStage() {
  if (LevelController* lc = LevelController::instance) lc->InitializeStage(target());
}

void HangClimbTransition::PlayHangToRun(SController* controller, const engine::Transform* anchor,
                                        const engine::Quat& rotation) {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = false;
  SAController* anim = controller->animationController.get();
  if (anim) {
    engine::Transform* body = anim->rootTransform();
    // Without an anchor the body keeps its position but still takes the rotation.
    body->SetPositionAndRotation(anchor ? anchor->position() : body->position(), rotation);
    if (anim->ikController) anim->ikController->ActivateIK(true, SOrientation::right);
    engine::Ref<HangClimbTransition> self(this);
    if (SAnimationCallbacks* cb = anim->animationCallbacks.get()) {
      engine::Ref<SAnimationCallbacks> cbRef(cb);
      cb->OnHangToRunAnimation = [self, cbRef] {
        // One climb, one entry: the callback is spent. Clearing it ends this
        // closure, so its captures are copied out first.
        engine::Ref<HangClimbTransition> me = self;
        engine::Ref<SAnimationCallbacks> callbacks = cbRef;
        if (callbacks) callbacks->OnHangToRunAnimation = nullptr;
        if (me) me->InitializeTargetStage();
      };
    }
    if (anim->anim) {
      anim->anim->Play(kHangToRun);
      // Speed 0 keeps the clip from advancing while the ragdoll eases into its pose; `done` sets
      // it back to 1. Left running, the clip would move the pose away during the one-second blend.
      anim->anim->speed = 0;
    }
  }
  engine::Ref<SController> who(controller);
  // Captures the controller alone, so the figure is still handed over to its animation if this
  // transition is destroyed during the blend.
  auto done = [who] {
    SController* c = who.get();
    if (!c) return;
    SAController* a = c->animationController.get();
    if (a && CameraFollow::hasInstanceSafe()) CameraFollow::inst()->TrackSLimbsHolder(a, false, "spine0");
    // The ragdoll's graphics give way to the animated ones only here, once the blend is over and
    // the two poses should match.
    c->ShowSPhysicsObjectGraphics(false);
    c->ShowSAnimationObjectGraphics(true);
    if (a && a->anim) a->anim->speed = 1;
  };
  StageBlend::IntoAnimation(controller, kHangToRunLerpTime, done);
}
