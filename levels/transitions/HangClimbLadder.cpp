/*
 * Takes a player from a grabbed rung into the ladder stage. A grab stores a copy of the hand and
 * starts the hold check; PlayTransition works from that copy, enters the stage at a matching
 * height and starts the blend from ragdoll to animated figure. During the blend LateUpdate keeps
 * the animated figure on the ladder, and OnLerpCompleted then swaps the visible figure and
 * releases climbing and restarts.
 */
#include "levels/transitions/HangClimbLadder.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SLerpSettings.h"
#include "core/camera/CameraFollow.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/LadderStageController.h"
#include "levels/transitions/GrabListener.h"
#include "levels/transitions/StageBlend.h"

TUMBLER_COMPONENT(HangClimbLadder);

namespace {
void SetAbleToRestart(bool able) {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = able;
}

// Where the hand holds: its joint's anchor, else its grab point.
engine::Vec3 HoldPoint(const GrabLimb& hand) {
  // The anchor is in the limb body's local space, so the body's transform turns it into a world
  // point.
  if (engine::HingeJoint* j = hand.connectionHJ.get())
    if (engine::Rigidbody* body = hand.limb.get()) return body->transform()->TransformPoint(j->anchor);
  if (engine::Transform* gp = hand.grabPoint.get()) return gp->position();
  return hand.limb ? hand.limb->transform()->position() : engine::Vec3{};
}
}  // namespace

void HangClimbLadder::Describe(engine::Fields<HangClimbLadder> f) {
  HangClimbTransition::Describe(f);
  f("targetStage", &HangClimbLadder::targetStage)("doLerpAnimationTargetLocation",
                                                  &HangClimbLadder::doLerpAnimationTargetLocation)(
      "isGrabbingLadder", &HangClimbLadder::isGrabbingLadder);
}

StageController* HangClimbLadder::target() const { return targetStage.get(); }

void HangClimbLadder::OnGrabEvent(GrabLimb* limb, engine::Rigidbody*) {
  GameController* gc = GameController::instance;
  // isGrabbingLadder makes the first hand count: a second hand on the rungs neither replaces the
  // stored copy nor starts another hold check.
  if (!gc || !gc->CanTriggerMapStages() || isGrabbingLadder || !GrabIsPlayers(limb)) return;
  cachedGrabLimb = *limb;
  isGrabbingLadder = true;
  BeginHoldCheck();
}

void HangClimbLadder::OnUngrabEvent(GrabLimb*) {
  // The other hand may still be on a rung.
  GrabListener* g = grabTrigger.get();
  // GrabListener updates isGrabed before it sends this event, so the flag already tells whether
  // another hand holds. Without a listener the ladder counts as let go.
  if (!g || !g->isGrabed) isGrabbingLadder = false;
}

int HangClimbLadder::NearestRung(const LadderStageController& ladder, const engine::Vec3& p) {
  int best = -1;
  float bestD = 0;
  for (int id = 0; id < ladder.ladderLength; ++id) {
    const float d = (ladder.GetLadderCollider(id) - p).sqrMagnitude();
    // Squared distances are enough for comparing. The strict test keeps the lower rung on a tie,
    // and best < 0 lets the first rung in whatever its distance.
    if (best < 0 || d < bestD) {
      best = id;
      bestD = d;
    }
  }
  return best;
}

float HangClimbLadder::StartShare(int rung, int ladderLength) {
  if (ladderLength <= 0 || rung < 0) return 0;
  // Rung 5 of 10 starts at 3/10 = 0.3; rung 1 would fall below the ladder and is held at 0. The
  // cast avoids integer division, which would give 0 for such shares.
  return static_cast<float>(std::max(rung - RungsBelow, 0)) / static_cast<float>(ladderLength);
}

void HangClimbLadder::PlayTransition(SController* controller) {
  LadderStageController* ladder = targetStage.get();
  if (!cachedGrabLimb || !controller || !ladder) return;
  SetAbleToRestart(false);
  cachedController = controller;
  const int rung = NearestRung(*ladder, HoldPoint(*cachedGrabLimb));
  InitializeTargetStage();
  // Entering the ladder allowed restarts again; not while the figure blends onto it.
  SetAbleToRestart(false);
  ladder->SetLadderClimbProgress(StartShare(rung, ladder->ladderLength));
  SAController* anim = controller->animationController.get();
  if (anim) {
    if (anim->ikController) anim->ikController->ActivateIK(true, SOrientation::right);
    if (anim->anim) {
      anim->anim->Play(SAController::kClimbLadder);
      // The climb pose is frozen so that the ragdoll blends towards a still target;
      // OnLerpCompleted sets the speed back to 1.
      anim->anim->speed = 0;
    }
  }
  PlaceOnLadder();
  // The ragdoll stays visible during the blend, while the animated figure is only its hidden
  // target.
  controller->ShowSPhysicsObjectGraphics(true);
  controller->ShowSAnimationObjectGraphics(false);
  doLerpAnimationTargetLocation = true;
  engine::Ref<HangClimbLadder> self(this);
  auto done = [self] {
    if (HangClimbLadder* me = self.get()) me->OnLerpCompleted();
  };
  StageBlend::IntoAnimation(controller, LerpTime, done);
}

void HangClimbLadder::PlaceOnLadder() {
  LadderStageController* ladder = targetStage.get();
  SController* c = cachedController.get();
  if (!ladder || !c || !c->animationController) return;
  c->animationController->rootTransform()->SetPositionAndRotation(ladder->GetPlayerLadderPoint(ladder->ClimbShare()),
                                                                  ladder->GetLadderRotation());
}

void HangClimbLadder::LateUpdate() {
  // The place is worked out again each frame, so the blend's target follows the ladder stage
  // instead of staying where it began.
  if (doLerpAnimationTargetLocation) PlaceOnLadder();
}

void HangClimbLadder::OnLerpCompleted() {
  // Cleared before the controller is checked, so LateUpdate stops moving the figure in every case
  // and normal climbing can take over.
  doLerpAnimationTargetLocation = false;
  SController* c = cachedController.get();
  if (c) {
    SAController* anim = c->animationController.get();
    if (anim && CameraFollow::hasInstanceSafe()) CameraFollow::inst()->TrackSLimbsHolder(anim, false, "spine0");
    c->ShowSPhysicsObjectGraphics(false);
    c->ShowSAnimationObjectGraphics(true);
    if (anim && anim->anim) anim->anim->speed = 1;
  }
  // Outside the controller check on purpose of order: even if the figure is gone, climbing is
  // opened and the restart block set in PlayTransition is lifted.
  if (LadderStageController* ladder = targetStage.get()) ladder->canClimb = true;
  SetAbleToRestart(true);
}
