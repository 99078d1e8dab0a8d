/*
 * Runs a climb along a straight path: the ladder's geometry is built from a rung count, input
 * moves one progress value, and the player's animated body is placed from that value each frame
 * while the stage is active. ClimbInput changes ladderClimbProgress and marks the end of the path;
 * LateUpdate places the body, and Update sees the mark and hands the player to the next stage.
 * InitializeStage must run before climbing, since it measures the path and caches the controller.
 * Jumps, drops and hangs leave through the controller instead, while a hand-over poses the
 * animated figure at its new place and blends the ragdoll into it.
 */
#include "levels/stages/LadderStageController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SUtilsPose.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/routines/CoroutineManager.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/LevelController.h"
#include "levels/SStageHandler.h"
#include "levels/events/OnLadderStagePassEvent.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/transitions/HangClimbLadder.h"
#include "levels/transitions/StageBlend.h"

TUMBLER_COMPONENT(LadderStageController);

namespace {
// Runs once at program start to register a hook that clears the static pointer, so a stage of a
// discarded world cannot be reached through it.
const bool g_resetHook = [] {
  engine::World::OnReset([] { LadderStageController::instance = nullptr; });
  return true;
}();

void SetAbleToRestart(bool able) {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = able;
}

// Gives null when the controller, its animated figure or the limb is absent, so callers need a
// single check.
engine::Transform* AnimatedSpine(SController* c) {
  ISLimb* l = c && c->animationController ? c->animationController->FindLimb("spine0") : nullptr;
  return l ? l->GetTransform() : nullptr;
}

void FollowAnimatedSpine(SController* c) {
  if (c && c->animationController && CameraFollow::hasInstanceSafe())
    CameraFollow::inst()->TrackSLimbsHolder(c->animationController.get(), false, "spine0");
}

// The ragdoll put onto a copy of the pose the figure had before it moved,
// shown in its place; the copy goes at once.
void RagdollOntoPoseCopy(SController* c, SAController* copy) {
  // c must not be null here. The pose is read from the copy before the copy is destroyed; without
  // a copy the ragdoll is shown in the pose it already has.
  if (copy && c->physicsController && c->activeAnimation)
    SUtilsPose::AlignPhysicsToAnimation(c->physicsController.get(), copy, c->activeAnimation->pToAConvertions, true,
                                        true);
  if (copy) engine::Object::Destroy(copy->gameObject());
  c->ShowSPhysicsObjectGraphics(true);
  c->ShowSAnimationObjectGraphics(false);
}
}  // namespace

// The base fields are bound first, then the ladder's own under their string names, which must stay
// in step with the data that uses them. Values that change in play, such as ladderClimbProgress,
// canClimb and climbProgress, are not bound; InitializeStage resets them.
void LadderStageController::Describe(engine::Fields<LadderStageController> f) {
  StageController::Describe(f);
  f("ladderStart", &LadderStageController::ladderStart)("ladderEnd", &LadderStageController::ladderEnd)(
      "playerPathStartPoint", &LadderStageController::playerPathStartPoint)(
      "playerPathEndPoint", &LadderStageController::playerPathEndPoint)("ladderBody", &LadderStageController::ladderBody)(
      "ladderTiledGraphics", &LadderStageController::ladderTiledGraphics)(
      "grabCollidersHolder", &LadderStageController::grabCollidersHolder)("arrow", &LadderStageController::arrow)(
      "ladderGrabUnit", &LadderStageController::ladderGrabUnit)("attachRigidbody", &LadderStageController::attachRigidbody)(
      "stageClimbTransition", &LadderStageController::stageClimbTransition)(
      "nextStageController", &LadderStageController::nextStageController)("ladderLength", &LadderStageController::ladderLength)(
      "ladderUnitLength", &LadderStageController::ladderUnitLength)(
      "ladderLengthAddition", &LadderStageController::ladderLengthAddition)(
      "climbSpeedDst", &LadderStageController::climbSpeedDst)("minJumpAngle", &LadderStageController::minJumpAngle)(
      "maxJumpAngle", &LadderStageController::maxJumpAngle)(
      "hangUnitPerpendicularOffset", &LadderStageController::hangUnitPerpendicularOffset)(
      "grabColliderRadius", &LadderStageController::grabColliderRadius)(
      "startColliderOffset", &LadderStageController::startColliderOffset)(
      "ladderGraphicsOffset", &LadderStageController::ladderGraphicsOffset)(
      "grabCollidersAreTriggers", &LadderStageController::grabCollidersAreTriggers)(
      "ladderStartPlayerAnchorOffset", &LadderStageController::ladderStartPlayerAnchorOffset)(
      "ladderEndPlayerAnchorOffset", &LadderStageController::ladderEndPlayerAnchorOffset);
}

// Both objects are needed: the body gives the base position, and the holder gives the rotation and
// carries the rungs. With either one absent, the ends and path points stay where they were placed.
void LadderStageController::Awake() {
  // The scene gives the rung count; the ends, path, sprite and rungs follow from it.
  if (ladderBody && grabCollidersHolder) ConfigureLadder(ladderLength);
}

// ---- geometry ----

engine::Vec3 LadderStageController::GetLadderDirection() const {
  if (!ladderStart || !ladderEnd) return {};
  const engine::Vec3 d = ladderEnd->position() - ladderStart->position();
  const float len = d.magnitude();
  // Ends closer than 1e-5 give a zero vector instead of a division by almost nothing.
  return len <= 1e-5f ? engine::Vec3{} : d / len;
}

engine::Quat LadderStageController::GetLadderRotation() const {
  // A zero direction gives no turn; straight down turns 180 degrees about depth.
  return engine::Quat::FromToRotation(engine::Vec3::up(), GetLadderDirection());
}

engine::Vec3 LadderStageController::GetLadderPoint(float p) const {
  if (!ladderStart || !ladderEnd) return {};
  const engine::Vec3 a = ladderStart->position();
  return a + (ladderEnd->position() - a) * std::clamp(p, 0.0f, 1.0f);
}

// The same kind of share on the player's own path, whose ends ConfigureLadder shifts from the
// ladder's ends by the two anchor offsets.
engine::Vec3 LadderStageController::GetPlayerLadderPoint(float p) const {
  if (!playerPathStartPoint || !playerPathEndPoint) return {};
  const engine::Vec3 a = playerPathStartPoint->position();
  return a + (playerPathEndPoint->position() - a) * std::clamp(p, 0.0f, 1.0f);
}

void LadderStageController::SetLadderClimbProgress(float percent) {
  // Moves by a share of the way still left, not to a share of the whole: at 2 of 4 units, 0.5
  // gives 3 and 1 gives 4.
  ladderClimbProgress += std::clamp(percent, 0.0f, 1.0f) * (maxLadderClimbProgress - ladderClimbProgress);
}

engine::Vec3 LadderStageController::GetLadderCollider(int id) const {
  // Rungs are numbered from 0 to ladderLength inclusive. An id past the last gives negative
  // infinity on each axis, farther off than a real rung can be.
  if (id > ladderLength) {
    const float inf = -std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
  }
  engine::Transform* h = grabCollidersHolder ? grabCollidersHolder->transform() : nullptr;
  // Must match the collider centres set in ConfigureLadder: with a unit of 0.75, id 2 lies 1.5
  // above startColliderOffset before the holder's turn and position are applied.
  const engine::Vec3 local = startColliderOffset + engine::Vec3::up() * (ladderUnitLength * static_cast<float>(id));
  return h ? h->position() + h->rotation() * local : local;
}

// Rebuilds what depends on the rung count, so it can be called again with another length.
// Positions are worked out along the holder's up axis, from the body's position plus
// ladderGraphicsOffset; without a holder the world's axes are used and no rungs are made.
void LadderStageController::ConfigureLadder(int length) {
  ladderLength = length;
  engine::Transform* holder = grabCollidersHolder ? grabCollidersHolder->transform() : nullptr;
  const engine::Quat hr = holder ? holder->rotation() : engine::Quat::identity();
  // With the default values, 7 units of 0.75 give a span of 5.25.
  const float span = ladderUnitLength * static_cast<float>(length);
  const engine::Vec3 base = ladderBody ? ladderBody->transform()->position() : engine::Vec3{};
  const engine::Vec3 start = base + hr * ladderGraphicsOffset;
  const engine::Vec3 end = start + hr * engine::Vec3::up() * span;
  if (engine::SpriteRenderer* sr = ladderTiledGraphics.get()) {
    const float sy = sr->transform()->lossyScale().y;
    // The sprite's size is multiplied by its scale when drawn, so the wanted height is divided by
    // it: 5.25 + 0.3 is 5.55, and at a scale of 0.5 the size becomes 11.1. A scale near zero
    // leaves the size alone.
    if (std::fabs(sy) > 1e-6f) sr->size.y = (ladderLengthAddition + span) / sy;
    // Our sprites are drawn about their centre: the ladder rises from its start.
    sr->transform()->set_position(start + hr * engine::Vec3::up() * ((ladderLengthAddition + span) * 0.5f));
  }
  if (ladderStart) ladderStart->set_position(start);
  if (ladderEnd) ladderEnd->set_position(end);
  // The default offsets start the player's path 1.197 above the ladder's foot and end it 1.5 below
  // the top, which leaves 5.25 - 1.197 - 1.5 = 2.553 units to climb.
  if (playerPathStartPoint) playerPathStartPoint->set_position(start + hr * ladderStartPlayerAnchorOffset);
  if (playerPathEndPoint) playerPathEndPoint->set_position(end + hr * ladderEndPlayerAnchorOffset);
  if (!holder) return;
  holder->set_position(start);
  // Old rungs go first, or a second call would leave two sets. Other sphere colliders placed under
  // the holder are lost too.
  for (engine::SphereCollider* c : grabCollidersHolder->GetComponentsInChildren<engine::SphereCollider>(true))
    engine::Object::Destroy(c);
  // The bound is inclusive, since a rung sits at both ends: a length of 7 makes 8 colliders.
  for (int i = 0; i <= length; ++i) {
    auto* c = grabCollidersHolder->AddComponent<engine::SphereCollider>();
    c->radius = grabColliderRadius;
    c->center = startColliderOffset + engine::Vec3::up() * (ladderUnitLength * static_cast<float>(i));
    c->isTrigger = grabCollidersAreTriggers;
  }
}

void LadderStageController::ActivateGrabTriggerColliders(bool on) {
  if (!grabCollidersHolder) return;
  for (engine::Collider* c : grabCollidersHolder->GetComponentsInChildren<engine::Collider>(true)) c->set_enabled(on);
}

float LadderStageController::ClimbShare() const {
  // A path of no length would divide by zero, so it counts as 0 and the player stays at the start
  // point.
  return maxLadderClimbProgress > 0 ? ladderClimbProgress / maxLadderClimbProgress : 0;
}

// ---- entry ----

void LadderStageController::OnEnterStage(const GameEvent& e) {
  StageController::OnEnterStage(e);
  InitializeStage();
  // The weapon shows on the ragdoll at first; the delayed action started by InitializeStage
  // changes it to the animated figure when climbing is allowed.
  if (SController* c = ILevelPlayer::controller()) c->ShowWeapon(StickModel::Physics);
}

// HandOverToLadder also calls this on the next ladder, ahead of that ladder's own entry. Progress
// is a distance, so its maximum is the length of the player's path, measured now from the current
// points; a missing point gives 0 and nothing can be climbed.
void LadderStageController::InitializeLadderValues() {
  arrowIsActive = false;
  canClimb = false;
  maxLadderClimbProgress = playerPathStartPoint && playerPathEndPoint
                               ? engine::Vec3::Distance(playerPathStartPoint->position(), playerPathEndPoint->position())
                               : 0;
  ladderClimbProgress = 0;
}

void LadderStageController::InitializeStage() {
  InitializeLadderValues();
  climbProgress = LadderClimbProgress::start;
  SetAbleToRestart(true);
  ILevelScreens* screens = ILevelScreens::current();
  screens->ActivateLadderStageCanvas(true);
  screens->SetLadderControlsClimb();
  cachedController = ILevelPlayer::controller();
  if (ILevelPlayer* p = ILevelPlayer::instance())
    if (engine::Object* o = p->PlayerObject())
      if (SStageHandler* h = o->GetComponentInChildren<SStageHandler>()) h->InitializeWithStage(this);
  // Starting from the foot of the path makes the first step measured by PlacePlayer zero; a
  // position left from an earlier climb would show up there as a sudden jump.
  lastPlayerPosition = GetPlayerLadderPoint(0);
  playerVelocity = {};
  // The player is already on the ladder, so the rungs must not catch them again. OnPassStage
  // brings them back after a delay, a reset at once.
  ActivateGrabTriggerColliders(false);
  CoroutineManager* host = CoroutineManager::instance();
  // A fade left over from the last jump off this ladder would hide the new aim.
  if (arrowHide_.running()) host->Stop(arrowHide_);
  // A delay left from an earlier entry would allow climbing too soon: on entering again after 1
  // second, the old action would fire 0.5 seconds into the new 1.5.
  if (climbDelay_.running()) host->Stop(climbDelay_);
  // The action can outlive the stage, so it holds a Ref and checks it instead of capturing a bare
  // this.
  engine::Ref<LadderStageController> self(this);
  climbDelay_ = host->RunAction(
      [self] {
        LadderStageController* me = self.get();
        if (!me) return;
        me->canClimb = true;
        if (SController* c = me->cachedController.get()) c->ShowWeapon(StickModel::Animation);
      },
      ClimbDelay);
}

// ---- every frame ----

StageController* LadderStageController::HandOverTarget() const {
  StageController* next = nextStageController.get();
  if (!next) return nullptr;
  // GoToNextStage casts on the strength of this reported type, so a new kind of stage has to be
  // added in both places.
  const std::type_index t = next->GetStageType();
  // Another kind of stage cannot take the player from the top: the ladder keeps it.
  if (t == typeid(RunStageController) || t == typeid(JumpStageController) || t == typeid(LadderStageController))
    return next;
  return nullptr;
}

void LadderStageController::Update() {
  // ClimbInput sets the end mark. Without a usable next stage the mark stays and the test repeats
  // each frame, while the player can still climb back down.
  if (climbProgress != LadderClimbProgress::end || stageState != StageState::active) return;
  if (StageController* next = HandOverTarget()) GoToNextStage(next);
}

void LadderStageController::LateUpdate() {
  if (stageState != StageState::active) return;
  // Controls are polled before the body is placed, so a step climbed in this frame is shown in
  // this frame. Placing goes on even before climbing is allowed, which holds the body at the start
  // of the path.
  if (canClimb) ILevelScreens::current()->PollLadderControls();
  PlacePlayer();
}

void LadderStageController::PlacePlayer() {
  const engine::Vec3 point = GetPlayerLadderPoint(ClimbShare());
  SController* c = cachedController.get();
  if (c && c->animationController) {
    engine::Transform* body = c->animationController->rootTransform();
    body->SetPositionAndRotation(point, GetLadderRotation());
  }
  // The distance moved since the last call, not divided by the frame time; ForcedDrop and Hang
  // pass it on in that form. It must be taken before lastPlayerPosition is replaced.
  playerVelocity = point - lastPlayerPosition;
  lastPlayerPosition = point;
}

void LadderStageController::ClimbInput(float input) {
  if (stageState == StageState::none) return;
  const float p = std::clamp(ladderClimbProgress + climbSpeedDst * input * engine::Time::deltaTime(), 0.0f,
                             maxLadderClimbProgress);
  SController* c = cachedController ? cachedController.get() : ILevelPlayer::controller();
  // Nothing moved: there was no input, or the player pushes against an end. The controller is then
  // told 0, so the figure is not driven to climb on the spot.
  if (p == ladderClimbProgress) {
    if (c) c->LadderClimbInput(0);
    return;
  }
  ladderClimbProgress = p;
  // Reaching an end only sets the mark and skips the controller call for this frame; a further
  // push the same way lands in the branch above and sends 0.
  if (p >= maxLadderClimbProgress) {
    climbProgress = LadderClimbProgress::end;
    return;
  }
  if (p <= 0) {
    climbProgress = LadderClimbProgress::start;
    return;
  }
  climbProgress = LadderClimbProgress::middle;
  if (c) c->LadderClimbInput(input);
}

// ---- leaving the ladder ----

float LadderStageController::JumpAngleFor(float progress) const {
  // The limits are relative to the ladder, with 0 pointing along it. An upright ladder adds 90
  // degrees: with limits of -60 and 30, half a charge gives -15 and so a jump at 75, no charge
  // gives 30 and a full one 120.
  const engine::Quat a = engine::Quat::AngleAxis(minJumpAngle, engine::Vec3::forward());
  const engine::Quat b = engine::Quat::AngleAxis(maxJumpAngle, engine::Vec3::forward());
  const engine::Quat along = engine::Quat::FromToRotation(engine::Vec3::right(), GetLadderDirection());
  return DepthAngle(along * engine::Quat::Slerp(a, b, progress));
}

void LadderStageController::UpdateArrowLocation(float progress) {
  if (!arrowIsActive) ActivateArrow(true);
  engine::Transform* spine = AnimatedSpine(cachedController.get());
  // Without a spine to sit on, the arrow is shown but keeps its last place.
  if (!spine) return;
  // A plain linear angle laid over the same ladder turn as in JumpAngleFor; with the default
  // limits the arrow points where the jump will go.
  const float angle = minJumpAngle + std::clamp(progress, 0.0f, 1.0f) * (maxJumpAngle - minJumpAngle);
  const engine::Quat along = engine::Quat::FromToRotation(engine::Vec3::right(), GetLadderDirection());
  SetArrowLocation(spine->position(), along * engine::Quat::AngleAxis(angle, engine::Vec3::forward()));
}

void LadderStageController::StartJumpMotion(float progress) {
  jumpAngle = JumpAngleFor(progress);
  JumpArgs args;
  args.jumpAngle = jumpAngle;
  args.progressPercent = progress;
  if (SController* c = cachedController ? cachedController.get() : ILevelPlayer::controller()) c->PerformLadderJump(args);
  ILevelScreens::current()->ActivateLadderStageCanvas(false);
  engine::Ref<LadderStageController> self(this);
  // The handle is kept so that InitializeStage can stop this fade if the ladder is entered again
  // within the delay.
  arrowHide_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (self) self->ActivateArrow(false);
      },
      ArrowHideDelay);
}

void LadderStageController::ForcedDrop() {
  // GoToNextStage sets this state, so a late press after the hand-over has begun does nothing.
  if (stageState == StageState::none) return;
  if (SController* c = cachedController ? cachedController.get() : ILevelPlayer::controller())
    c->LadderForcedDrop(playerVelocity);
}

void LadderStageController::Hang() {
  if (stageState == StageState::none) return;
  SController* c = cachedController ? cachedController.get() : ILevelPlayer::controller();
  if (!c) return;
  // The order matters: the player is dropped first, then the handle is made at the ragdoll's grab
  // point, and only then does StepGrab run, with something there to take hold of.
  c->LadderForcedDrop(playerVelocity);
  SpawnGrabUnits(c);
  if (c->physicsController) c->physicsController->StepGrab();
}

void LadderStageController::SpawnGrabUnits(SController* controller) {
  if (!controller || !controller->physicsController || !ladderGrabUnit) return;
  // The side is the ladder's own left: on an upright ladder the handle lies 0.25 to the left of
  // the grab point by default. It is made under this stage's transform.
  const engine::Vec3 side = (GetLadderRotation() * engine::Vec3{-1, 0, 0}).normalized();
  const engine::Vec3 at = controller->physicsController->GetMiddleGrabPoint() + side * hangUnitPerpendicularOffset;
  engine::Object* unit = engine::Object::Instantiate(ladderGrabUnit.get(), at, engine::Quat::identity(), transform());
  if (!unit) return;
  engine::Rigidbody* body = unit->GetComponent<engine::Rigidbody>();
  if (!body) body = unit->AddComponent<engine::Rigidbody>();
  // The joint ties the handle to the anchor body, so it follows that body's movement. Without an
  // anchor it is made kinematic, so the hanging weight cannot pull it down.
  if (engine::Rigidbody* anchor = attachRigidbody.get()) {
    auto* j = unit->AddComponent<engine::FixedJoint>();
    j->connectedBody = anchor;
  } else {
    body->isKinematic = true;
  }
}

// ---- hand-over at the top ----

void LadderStageController::GoToNextStage(StageController* next) {
  // Cleared first: Update and LateUpdate act only on an active stage, so the hand-over cannot
  // start twice and PlacePlayer no longer pulls the body back to this ladder.
  stageState = StageState::none;
  climbProgress = LadderClimbProgress::start;
  SController* c = cachedController ? cachedController.get() : ILevelPlayer::controller();
  if (!next || !c) return;
  const std::type_index t = next->GetStageType();
  if (t == typeid(LadderStageController))
    HandOverToLadder(static_cast<LadderStageController*>(next), c);
  else if (t == typeid(RunStageController) || t == typeid(JumpStageController))
    HandOverToStand(next, c);
}

void LadderStageController::HandOverToStand(StageController* next, SController* c) {
  EventManager::instance()->TriggerEvent(OnLadderStagePassEvent{});
  SetAbleToRestart(false);
  SALerp* lerp = c->lerpController.get();
  // The copy must be taken before the figure is moved, as it keeps the pose at the ladder's top
  // from which the blend begins.
  SAController* copy = lerp ? lerp->DuplicateAnimationController() : nullptr;
  SAController* anim = c->animationController.get();
  const bool jump = next->GetStageType() == typeid(JumpStageController);
  // The run and jump stages each declare their own playerInitializationPoint, so the cast has to
  // follow the reported type.
  engine::Transform* point = jump ? static_cast<JumpStageController*>(next)->playerInitializationPoint.get()
                                  : static_cast<RunStageController*>(next)->playerInitializationPoint.get();
  if (anim) {
    const engine::Quat turn = StageRotationOf(point);
    // Without a point the figure stays where it is and only its turn is set.
    anim->rootTransform()->SetPositionAndRotation(point ? point->position() : anim->rootTransform()->position(), turn);
    if (jump) anim->PlayJumpIdleAnimation();
    else anim->PlayRunIdleAnimation();
  }
  RagdollOntoPoseCopy(c, copy);
  engine::Ref<StageController> target(next);
  engine::Ref<SController> who(c);
  // Runs when the blend is done: the animated figure replaces the ragdoll, and only then does the
  // level start the next stage. Both Refs are checked, since either object may be gone by then.
  auto done = [target, who] {
    SController* s = who.get();
    if (!s) return;
    s->ShowSPhysicsObjectGraphics(false);
    s->ShowSAnimationObjectGraphics(true);
    if (LevelController* lc = LevelController::instance; lc && target) lc->InitializeStage(target.get());
  };
  StageBlend::IntoAnimation(c, HandOverLerpTime, done);
}

void LadderStageController::HandOverToLadder(LadderStageController* next, SController* c) {
  EventManager::instance()->TriggerEvent(OnLadderStagePassEvent{});
  next->InitializeLadderValues();
  engine::Ref<LadderStageController> nextRef(next);
  CoroutineManager::instance()->RunAction(
      [nextRef] {
        if (nextRef) nextRef->canClimb = true;
      },
      HandOverClimbDelay);
  SetAbleToRestart(false);
  SALerp* lerp = c->lerpController.get();
  SAController* copy = lerp ? lerp->DuplicateAnimationController() : nullptr;
  SAController* anim = c->animationController.get();
  if (anim) {
    anim->rootTransform()->SetPositionAndRotation(next->GetPlayerLadderPoint(0), next->GetLadderRotation());
    if (anim->ikController) anim->ikController->ActivateIK(true, SOrientation::right);
    if (anim->anim) {
      anim->anim->Play(SAController::kClimbLadder);
      // Speed 0 freezes the climb animation, so the blend has a still pose to reach; the done
      // action sets it back to 1.
      anim->anim->speed = 0;
    }
  }
  RagdollOntoPoseCopy(c, copy);
  engine::Ref<SController> who(c);
  auto done = [nextRef, who] {
    SController* s = who.get();
    LadderStageController* n = nextRef.get();
    if (!s || !n) return;
    FollowAnimatedSpine(s);
    s->ShowSPhysicsObjectGraphics(false);
    s->ShowSAnimationObjectGraphics(true);
    if (s->animationController && s->animationController->anim) s->animationController->anim->speed = 1;
    n->canClimb = true;
    if (LevelController* lc = LevelController::instance) lc->InitializeStage(n);
  };
  StageBlend::IntoAnimation(c, HandOverLerpTime, done);
}

// ---- pass and reset ----

void LadderStageController::OnPassStage(const GameEvent& e) {
  StageController::OnPassStage(e);
  if (HangClimbLadder* t = stageClimbTransition.get()) t->isGrabbingLadder = false;
  ILevelScreens::current()->ActivateLadderStageCanvas(false);
  engine::Ref<LadderStageController> self(this);
  // The rungs stay off for a while so that the leaving player does not catch the ladder just left.
  rungsBack_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (self) self->ActivateGrabTriggerColliders(true);
      },
      RungsBackDelay);
}

void LadderStageController::OnResetToInitialStage() {
  StageController::OnResetToInitialStage();
  LevelController* lc = LevelController::instance;
  StageController* initial = lc ? lc->initializationStage.stageController.get() : nullptr;
  // When the level's first stage is itself a ladder, the canvas is left alone, since that stage
  // uses it too.
  if (!initial || initial->GetStageType() != typeid(LadderStageController))
    ILevelScreens::current()->ActivateLadderStageCanvas(false);
  ActivateGrabTriggerColliders(true);
}

// The flag records what was asked for, not whether the fade has finished; callers test it so that
// the fade-in is not started again on each frame.
void LadderStageController::ActivateArrow(bool active) {
  arrowIsActive = active;
  FadeArrow(arrow.get(), active);
}

void LadderStageController::SetArrowLocation(const engine::Vec3& position, const engine::Quat& rotation) {
  if (!arrowIsActive) ActivateArrow(true);
  if (engine::Object* a = arrow.get()) a->transform()->SetPositionAndRotation(position, rotation);
}

void LadderStageController::OnDestroy() {
  // Another ladder may already have taken the pointer, and it must then stay.
  if (instance == this) instance = nullptr;
}
