/*
 * Runs a stickman that has two bodies, an animated skeleton and a physics ragdoll, and hands it
 * from one to the other as it launches off stages, leaves ladders and enters or leaves shoot mode.
 * controllerState says which mode is in charge and gates the input, stunt and physics-step work.
 * Limb collisions and damage events become health loss through set_health, which ends in Die at
 * zero. InitializeWithSettings must run before play, since it fills the health, wires those limb
 * events and sets the role.
 */
#include "character/control/SController.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "character/outfit/EquipmentPlayerHolder.h"
#include "character/damage/BulletDamageArgs.h"
#include "character/damage/CutDamageArgs.h"
#include "character/damage/ElectricityDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "character/ragdoll/PUtils.h"
#include "character/roles/RoleHooks.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/IPlayerStickman.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "character/seams/IZipline.h"
#include "character/ragdoll/JointAnglesToAnimation.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SAnimationCallbacks.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SUtils.h"
#include "character/skeleton/SUtilsPose.h"
#include "character/control/StageLaunchHooks.h"
#include "character/weapons/SWeapon.h"
#include "character/weapons/SWeaponController.h"
#include "character/weapons/SWeaponIK.h"
#include "character/weapons/WeaponHooks.h"
#include "core/camera/CameraFollow.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/FX.h"
#include "core/util/MRandom.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/Log.h"
#include "core/input/MInput.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SController);

void SController::Describe(engine::Fields<SController> f) {
  f("animationController", &SController::animationController)("physicsController", &SController::physicsController)(
      "activeAnimation", &SController::activeAnimation)("lerpController", &SController::lerpController)(
      "ikController", &SController::ikController)("specialEquipmentHolder", &SController::specialEquipmentHolder)(
      "equipmentHolder", &SController::equipmentHolder)(
      "controllerState", &SController::controllerState)("currentInitSettings", &SController::currentInitSettings)(
      "physicsControllerSettings", &SController::physicsControllerSettings)("hitColor", &SController::hitColor)(
      "healthbar", &SController::healthbar)("maxHealth", &SController::maxHealth)("_health", &SController::_health)(
      "changeParamsStateAccordingToHealth", &SController::changeParamsStateAccordingToHealth)(
      "currentParamsState", &SController::currentParamsState)("massModifier", &SController::massModifier)(
      "dbs", &SController::dbs);
}

// Called from Awake and again from InitializeWithSettings, so parts assigned after Awake are
// linked too.
void SController::LinkParts() {
  if (activeAnimation && physicsController) activeAnimation->phys = physicsController.get();
}

void SController::Awake() {
  LinkParts();
  // The take-off clip's final event launches the standing jump.
  if (animationController)
    if (auto* cb = animationController->animationCallbacks.get()) {
      cb->controller = this;
      // The callback holds a Ref and checks it when the clip event fires, so an event that
      // outlives the controller does nothing. A handler that was already set is kept.
      engine::Ref<SController> self(this);
      if (!cb->onJumpFinal)
        cb->onJumpFinal = [self] {
          if (SController* c = self.get()) c->PerformJumpCallback();
        };
    }
}

// The limb handlers capture a raw this, so they must be off the limbs before the controller is
// gone.
void SController::OnDestroy() { UnwireEvents(); }

void SController::UnwireEvents() {
  for (auto& w : wired_) {
    SPhysicsLimb* l = w.limb.get();
    // A limb destroyed earlier took its events with it; there is nothing left to remove.
    if (!l) continue;
    l->OnLimbCollision.Remove(w.collision);
    l->OnLimbTriggerEnter.Remove(w.trigger);
    l->OnGetDamage.Remove(w.damage);
  }
  wired_.clear();
}

void SController::InitializeEvents() {
  // Re-initialisation (every vehicle boarding) replaces the earlier wiring,
  // so each limb event reaches these handlers exactly once.
  UnwireEvents();
  if (!physicsController) return;
  for (auto& ref : physicsController->physicsLimbs) {
    SPhysicsLimb* limb = ref.get();
    if (!limb) continue;
    Wiring w;
    w.limb = limb;
    w.collision = limb->OnLimbCollision.Add([this](const LimbCollisionInfo& info) { OnLimbCollision(info); });
    // This event passes only the collider, so the handler has to carry the limb that was touched.
    // The other two events bring their limb along.
    w.trigger = limb->OnLimbTriggerEnter.Add([this, limb](engine::Collider* c) { OnLimbTriggerEnter(limb, c); });
    w.damage = limb->OnGetDamage.Add([this](SPhysicsLimb* l, DamageArgs* a) { OnLimbGetDamage(l, a); });
    wired_.push_back(w);
  }
}

// Sets up health, events and role, then the skeleton, the ragdoll and the shared pose. It may be
// called again on a live stickman, as the vehicle path does. The Player and AI branches use the
// in-game canvas unchecked, so one must be current by then.
void SController::InitializeWithSettings(PInitSettings settings) {
  currentInitSettings = settings;
  Log::Info(std::string("InitializeWithSettings ") + StickmanOwnerTypeName(settings.ownerType));
  // Written directly, not through set_health, so no event, joint change or death check fires. Each
  // re-initialisation starts again from full health.
  _health = maxHealth;
  LinkParts();
  InitializeEvents();
  // Player and Dummy start in the animation state, where FixedUpdate does nothing until a launch
  // or dismount switches to physics. AI starts in physics at once and is the one role whose joints
  // weaken as health falls.
  switch (settings.ownerType) {
    case StickmanOwnerType::Player:
      controllerState = SCState::animation;
      // With nothing saved auto-grab is on; a stored value other than 1 turns it off.
      physicsControllerSettings.useAutoGrab = engine::Settings::GetInt("autoGrab", 1) == 1;
      currentInitSettings.jointParamsState = JointsParamsStateFromInt(engine::Settings::GetInt("jointParamsValue", 6));
      changeParamsStateAccordingToHealth = false;
      if (healthbar) healthbar->SetActive(false);
      IInGameCanvas::current()->ShowWorldHealthBar(this, false);
      break;
    case StickmanOwnerType::AI:
      controllerState = SCState::physics;
      changeParamsStateAccordingToHealth = true;
      if (healthbar) healthbar->SetActive(true);
      IInGameCanvas::current()->ShowWorldHealthBar(this, true);
      IInGameCanvas::current()->SetWorldHealthBar(this, healthPercent());
      break;
    case StickmanOwnerType::Dummy:
      controllerState = SCState::animation;
      physicsControllerSettings.useAutoGrab = false;
      currentInitSettings.jointParamsState = JointsParamsState::strong_2_joint;
      changeParamsStateAccordingToHealth = false;
      if (healthbar) healthbar->SetActive(false);
      break;
  }
  if (animationController) animationController->Initialize();
  if (physicsController) physicsController->InitializePhysics(settings);
  // The pose comes last because it goes through activeAnimation, which works on the skeleton and
  // ragdoll prepared just above.
  if (settings.applyAnimationControllerPose && activeAnimation) JointAnglesToAnimation::InitializeWithPose(*activeAnimation);
}

// Restarts with the role and other settings already in use. The named state is loaded first, so
// the skeleton holds it when InitializeWithSettings applies the pose.
void SController::InitializeDefaultWithPose(const std::string& poseName) {
  if (animationController) animationController->LoadAnimationState(animationController->GetState(poseName));
  PInitSettings s = currentInitSettings;
  s.applyAnimationControllerPose = true;
  InitializeWithSettings(s);
}

// Builds fresh settings and carries over only the owner and the joint state; the rest falls back
// to PInitSettings defaults. The facing comes from the pose, or stays as it was when the name is
// not found.
void SController::InitializeForVehicle(const std::string& poseName) {
  const SAState* pose = animationController ? animationController->GetState(poseName) : nullptr;
  if (animationController) animationController->LoadAnimationState(pose);
  PInitSettings s;
  s.ownerType = currentInitSettings.ownerType;
  s.orientation = pose ? pose->orientation : currentInitSettings.orientation;
  s.jointParamsState = currentInitSettings.jointParamsState;
  s.applyAnimationControllerPose = true;
  s.kinematic = false;
  InitializeWithSettings(s);
}

// Switches the ragdoll on or off without touching its objects' active flags. On: old grabs are let
// go first, so the freed limbs are not still tied to something, then bodies become dynamic and
// colliders work. Off: limbs turn kinematic, so forces no longer move them, and stop colliding;
// grabs are left as they are.
void SController::EnableSPhysicsObject(bool enable) {
  SPController* p = physicsController.get();
  if (!p) return;
  if (enable) {
    p->UngrabZipline();
    p->Ungrab(false);
    p->ShowAllGraphics(true);
    for (auto& l : p->physicsLimbs) {
      if (!l) continue;
      if (l->rb) l->rb->isKinematic = false;
      if (l->col) l->col->set_enabled(true);
    }
  } else {
    p->ShowAllGraphics(false);
    for (auto& l : p->physicsLimbs) {
      if (!l) continue;
      if (l->rb) l->rb->isKinematic = true;
      if (l->col) l->col->set_enabled(false);
    }
  }
}

void SController::EnableSAnimationObject(bool enable) {
  if (animationController) animationController->gameObject()->SetActive(enable);
}

// Hides the drawing only, unlike EnableSAnimationObject, which deactivates the whole object.
// Launches use this one because the hidden skeleton must keep playing: its flight pose still
// guides the ragdoll through JointAnglesToAnimation.
void SController::ShowSAnimationObjectGraphics(bool show) {
  if (animationController) animationController->ShowAllGraphics(show);
}

void SController::ShowSPhysicsObjectGraphics(bool show) {
  if (physicsController) physicsController->ShowAllGraphics(show);
}

// Counterpart of OnExitStage. Interpolation goes off at once here but comes back on only after a
// delay there, so a quick landing on the next stage has to cancel the delayed call before
// switching off.
void SController::OnEnterStage(const engine::Component* stage) {
  ShowWeapon(StickModel::Animation);
  // A launch's pending switch-on must not land while this stage is active.
  if (interpolationOn_.running())
    if (auto* cm = CoroutineManager::InstanceIfExist()) cm->Stop(interpolationOn_);
  interpolationOn_ = {};
  if (physicsController) physicsController->EnableInterpolation(false);
  Log::Info("OnEnterStage " + (stage ? engine::SimpleTypeNameOf(*stage) : std::string("none")));
}

void SController::OnExitStage() {
  ShowWeapon(StickModel::Physics);
  // The delayed call holds a Ref, so a ragdoll destroyed during the delay is skipped.
  engine::Ref<SPController> phys = physicsController;
  interpolationOn_ = CoroutineManager::instance()->RunAction(
      [phys] {
        if (SPController* p = phys.get()) p->EnableInterpolation(true);
      },
      kInterpolationDelay);
}

// Shows the weapon preview on one body and hides it on the other; StickModel::None matches neither
// and hides both, which shoot mode relies on. The hook is optional.
void SController::ShowWeapon(StickModel model) {
  Weapon* onAnimation = animationController ? animationController->currentModelWeapon.get() : nullptr;
  Weapon* onRagdoll = physicsController ? physicsController->currentModelEquipedWeapon.get() : nullptr;
  if (onAnimation) onAnimation->ShowGraphicsForPreview(model == StickModel::Animation);
  if (onRagdoll) onRagdoll->ShowGraphicsForPreview(model == StickModel::Physics);
  if (StageLaunchHooks::showPreviewWeapon) StageLaunchHooks::showPreviewWeapon(this, model);
}

void SController::IKOff() {
  // The controller's own IK part wins; the skeleton's is the fallback when none is assigned.
  SAIKController* ik = ikController ? ikController.get() : (animationController ? animationController->ikController.get() : nullptr);
  if (ik) ik->ActivateIK(false, SOrientation::none);
}

// Follows the "spine0" limb of the ragdoll or the skeleton. The index is checked for being
// negative and against the limb list, and when no limb is found the camera keeps its old target.
void SController::TrackWithCamera(bool ragdoll) {
  if (!CameraFollow::hasInstanceSafe()) return;
  const int spine = SUtils::GetLimb("spine0");
  engine::Transform* t = nullptr;
  if (ragdoll && physicsController && spine >= 0 && static_cast<size_t>(spine) < physicsController->physicsLimbs.size()) {
    if (auto* l = physicsController->physicsLimbs[static_cast<size_t>(spine)].get()) t = l->GetTransform();
  } else if (!ragdoll && animationController && spine >= 0 &&
             static_cast<size_t>(spine) < animationController->animationLimbs.size()) {
    if (auto* l = animationController->animationLimbs[static_cast<size_t>(spine)].get()) t = l->GetTransform();
  }
  // A new target only: the camera glides there rather than jumping.
  if (t) CameraFollow::inst()->set_target(t);
}

// Used when leaving a ladder, so a turn the skeleton's root took there does not carry into what it
// plays next.
void SController::ResetAnimatedRootRotation() {
  if (!animationController) return;
  animationController->rootTransform()->set_rotation(engine::Quat::identity());
}

void SController::PerformRunJump(RunJumpArgs a) {
  // The state must change before PlayStunt below, which ignores requests outside the physics
  // state.
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  IKOff();
  PlayStunt(kFlightPose, 0.2f);
  if (physicsController) {
    // Aligned before the push, so the ragdoll starts the flight from where the skeleton was seen.
    // Its limbs were made dynamic above; a kinematic body would not respond to the force.
    physicsController->RunJumpAlignToAnimation(this);
    physicsController->AddRunJumpForce(a);
  }
  OnExitStage();
}

// Turns a jump angle into the stage's own frame, in the range 0 up to but not including 360.
// Example: jump 30 on a stage turned by 50 gives -20, returned as 340. A global angle is passed
// through without wrapping.
float SController::JumpAnimationAngle(const JumpArgs& a) {
  if (a.angleIsGlobal) return a.jumpAngle;
  // Both turns are about z, so the combined turn is their difference, wrapped.
  float angle = std::fmod(a.jumpAngle - a.stageRotation, 360.0f);
  // An infinite or NaN input makes fmod return NaN; the clip then gets 0.
  if (!std::isfinite(angle)) return 0;
  if (angle < 0) angle += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float, so the end of the range is
  // folded back to 0.
  if (angle >= 360.0f) angle = 0;
  return angle;
}

// First half of a standing jump: it stores the arguments and plays the take-off clip, leaving the
// state alone. The launch follows when the clip's final event calls PerformJumpCallback.
void SController::PerformJump(JumpArgs a) {
  cachedJumpArgs = a;
  if (animationController) animationController->PlayJumpAnimation(JumpAnimationAngle(a));
}

// Second half of the standing jump, using the arguments stored by PerformJump. The order is that
// of PerformRunJump: state, dynamic limbs, alignment, force, and OnExitStage last.
void SController::PerformJumpCallback() {
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  // Goes straight to the skeleton with no transition time, unlike the run jump's 0.2 blend.
  if (animationController) animationController->PlayStunt(kFlightPose);
  if (physicsController) {
    physicsController->RunJumpAlignToAnimation(this);
    physicsController->AddJumpForce(cachedJumpArgs);
  }
  TrackWithCamera(true);
  if (StageLaunchHooks::raiseJumpStagePass) StageLaunchHooks::raiseJumpStagePass(cachedJumpArgs.jumpAngle);
  OnExitStage();
}

// Launches at once, with no take-off clip to wait for, so the force uses the argument itself
// rather than the stored copy.
void SController::PerformLadderJump(JumpArgs a) {
  cachedLadderJumpArgs = a;
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  if (animationController) animationController->PlayStunt(kFlightPose);
  if (physicsController) {
    physicsController->RunJumpAlignToAnimation(this);
    physicsController->AddLadderJumpForce(a);
  }
  TrackWithCamera(true);
  ResetAnimatedRootRotation();
  // LadderClimbInput leaves the last input in this parameter, possibly 0 or negative; 1 restores
  // the normal rate for the next climb.
  if (animationController && animationController->anim)
    animationController->anim->SetFloat(SAController::kLadderClimbSpeed, 1);
  if (StageLaunchHooks::raiseLadderStagePass) StageLaunchHooks::raiseLadderStagePass();
  OnExitStage();
}

// Called with the climb input while on a ladder: keeps the IK active, uses the input as the clip's
// speed so that 0 holds the pose, and keeps the camera on the skeleton.
void SController::LadderClimbInput(float input) {
  SAIKController* ik = ikController ? ikController.get() : (animationController ? animationController->ikController.get() : nullptr);
  if (ik) ik->ActivateIK(true, SOrientation::none);
  if (animationController && animationController->anim)
    animationController->anim->SetFloat(SAController::kLadderClimbSpeed, input);
  TrackWithCamera(false);
}

void SController::LadderForcedDrop(engine::Vec3 ladderVelocity) {
  if (StageLaunchHooks::raiseLadderStagePass) StageLaunchHooks::raiseLadderStagePass();
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  // The ragdoll takes the skeleton's pose while its limbs are not yet released, so it begins
  // falling from the place on the ladder where the stickman was seen.
  if (physicsController && animationController && activeAnimation)
    SUtilsPose::AlignPhysicsToAnimation(physicsController.get(), animationController.get(),
                                        activeAnimation->pToAConvertions, true);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  TrackWithCamera(true);
  ResetAnimatedRootRotation();
  if (animationController && animationController->anim)
    animationController->anim->SetFloat(SAController::kLadderClimbSpeed, 1);
  PlayStunt(kFlightPose, 0.2f);
  // The ladder's own velocity is passed on, so someone dropped from a moving ladder does not lose
  // its motion.
  if (physicsController) physicsController->AddLadderJumpForce(ladderVelocity);
  OnExitStage();
}

// Unlike the jumps off stages, this swaps no graphics, releases no grabs and does not call
// OnExitStage; it sets the state and pushes the ragdoll.
void SController::VehicleDismount(float vehicleVelocity, float angle, float vehicleDismountForce) {
  controllerState = SCState::physics;
  if (physicsController) physicsController->VehicleDismountJump(angle, vehicleVelocity, vehicleDismountForce);
}

void SController::EnterShootMode() {
  if (StageLaunchHooks::setAbleToRestart) StageLaunchHooks::setAbleToRestart(false);
  controllerState = SCState::shoot_mode;
  // With the animator running, its clip would overwrite the pose that ShootModeUpdate copies from
  // the ragdoll.
  if (animationController && animationController->anim) animationController->anim->set_enabled(false);
  // One copy is made before the skeleton is shown, so its first visible frame already matches the
  // ragdoll it replaces.
  ShootModeUpdate();
  ShowSPhysicsObjectGraphics(false);
  ShowSAnimationObjectGraphics(true);
  if (SWeaponIK* ik = GetComponent<SWeaponIK>()) ik->EnterShootMode();
  if (StageLaunchHooks::enterWeaponShootMode) StageLaunchHooks::enterWeaponShootMode(this);
  ShowWeapon(StickModel::None);
}

void SController::ExitShootMode() {
  if (StageLaunchHooks::setAbleToRestart) StageLaunchHooks::setAbleToRestart(true);
  controllerState = SCState::physics;
  if (animationController && animationController->anim) animationController->anim->set_enabled(true);
  // The reverse of entering: the ragdoll takes the skeleton's pose before it is shown again. All
  // three parts are needed for the copy; without one the switch still happens.
  if (physicsController && animationController && activeAnimation)
    SUtilsPose::AlignPhysicsToAnimation(physicsController.get(), animationController.get(),
                                        activeAnimation->pToAConvertions, false);
  ShowSPhysicsObjectGraphics(true);
  ShowSAnimationObjectGraphics(false);
  ShowWeapon(StickModel::Physics);
}

// Here the skeleton follows the ragdoll, the opposite of the launch alignment. It runs once on
// entering shoot mode and then from Update for the living player.
void SController::ShootModeUpdate() {
  if (!physicsController || !animationController || !activeAnimation) return;
  SUtilsPose::AlignAnimationToPhysics(physicsController.get(), animationController.get(),
                                      activeAnimation->pToAConvertions, SUtils::weaponIKLimbs);
}

// Returns the transforms of limbs 0 and 3, or two nulls if either is missing, so callers never get
// just one.
std::pair<engine::Transform*, engine::Transform*> SController::GetZoneTrackers() const {
  SAController* a = animationController.get();
  if (!a || a->animationLimbs.size() < 4 || !a->animationLimbs[0] || !a->animationLimbs[3]) return {nullptr, nullptr};
  return {a->animationLimbs[0]->GetTransform(), a->animationLimbs[3]->GetTransform()};
}

// The sign flips because a positive turn about z is counter-clockwise: direction 1 with a
// groundTorque of 5 sets -5, direction -1 sets 5, and 0 clears the torque. A grab takes precedence
// over standing on the ground.
void SController::ApplyTorque(int direction) {
  SPController* p = physicsController.get();
  if (!p) return;
  float t = p->isGrabbing() ? p->hangingTorque : (p->isGrounded() ? p->groundTorque : p->airTorque);
  p->torque = -direction * t;
}

// Ignored unless the ragdoll is in charge, so a late stunt request cannot replace a stage's clip;
// PlayStuntHard skips that check.
void SController::PlayStunt(const std::string& name, float transitionTime) {
  if (controllerState != SCState::physics || !animationController) return;
  animationController->PlayStunt(name, transitionTime);
}

void SController::PlayStuntHard(const std::string& name) {
  if (animationController) animationController->PlayStunt(name);
}

// Lets go of a zipline at once, but holds other grabs for a moment after an item was equipped.
// With an item equipped at 10.0 s and a grab-lost delay of 0.3 s, nothing more is released until
// time passes 10.4 s.
void SController::Ungrab() {
  SPController* p = physicsController.get();
  if (!p) return;
  p->UngrabZipline();
  // Minus infinity means no item was ever equipped, so without a holder the time check below
  // cannot block the release.
  float equipped = -std::numeric_limits<float>::infinity();
  ISpecialEquipmentHolder* h = specialEquipmentHolder.get();
  if (h) equipped = h->lastEquipedItemTime();
  if (engine::Time::time() <= equipped + p->grabSettings.onGrabLostDelay + 0.1f) return;
  p->Ungrab(false);
  if (h) h->OnUngrabPressed();
}

void SController::UpdatePreviewWeapon() {
  const std::string name = WeaponHooks::CurrentWeaponName();
  Log::Info("UpdatePreviewWeapon " + name);
  // Cleared before the name is examined, so choosing no weapon, or one without a template, leaves
  // the stickman without a preview.
  ClearPreviewWeapon();
  if (name == WeaponHooks::NoWeapon) return;
  SWeaponController* wc = GetComponent<SWeaponController>();
  const WeaponSpawnTemplate* entry = wc ? wc->GetWeaponTemplate(name) : nullptr;
  engine::Object* tpl = entry ? entry->weaponTemplate.get() : nullptr;
  // Any missing link, be it controller, entry or template, arrives here as null, and
  // SetPreviewWeapon then does nothing.
  SetPreviewWeapon(tpl ? tpl->GetComponent<Weapon>() : nullptr);
}

// The references are dropped right after Destroy, so code running before the object is really gone
// does not find the old weapon.
void SController::ClearPreviewWeapon() {
  if (physicsController) {
    if (Weapon* w = physicsController->currentModelEquipedWeapon.get()) engine::Object::Destroy(w->gameObject());
    physicsController->currentModelEquipedWeapon = {};
  }
  if (animationController) {
    if (Weapon* w = animationController->currentModelWeapon.get()) engine::Object::Destroy(w->gameObject());
    animationController->currentModelWeapon = {};
  }
}

namespace {
// The sprite's transform of the first limb of that name, else the limb's own.
engine::Transform* LimbSprite(ISLimbsHolder* holder, const std::string& name) {
  ISLimb* limb = holder ? holder->FindLimb(name) : nullptr;
  if (!limb) return nullptr;
  engine::SpriteRenderer* sprite = limb->GetGraphics();
  return sprite ? sprite->transform() : limb->GetTransform();
}

// Instantiates the template and reduces the copy to something that is only drawn. Returns null
// when the copy has no Weapon.
Weapon* PreviewCopy(const Weapon* tpl, engine::Transform* on, int order, bool show) {
  engine::Object* o = engine::Object::Instantiate(tpl->gameObject());
  Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
  if (!w) return nullptr;
  // Stripped before being hung on a limb, so the copy neither collides with the stickman nor
  // weighs on it.
  w->RemovePhysicsAndColliders();
  if (w->rends.empty()) w->CollectRenderers();
  if (on) SController::ApplyWeaponToLimb(w, on);
  w->SetSortingOrder(order);
  w->ShowGraphicsForPreview(show);
  // A preview only shows: it neither fires nor counts.
  for (auto* c : o->GetComponentsInChildren<Weapon>(true)) c->set_enabled(false);
  return w;
}
}  // namespace

void SController::SetPreviewWeapon(Weapon* tpl) {
  if (!tpl) return;
  auto it = SUtils::limbsOrderLayers.find(tpl->sortingOrderPreviewLimb);
  // Five above the limb that holds it: a limb at 10 puts the weapon at 15, and an unlisted limb
  // counts as 0 and gives 5.
  const int sorting = (it == SUtils::limbsOrderLayers.end() ? 0 : it->second) + 5;
  // Both bodies get a copy, the skeleton's shown and the ragdoll's hidden; ShowWeapon later swaps
  // which one is visible.
  if (animationController)
    animationController->currentModelWeapon = engine::Ref<Weapon>(
        PreviewCopy(tpl, LimbSprite(animationController.get(), tpl->previewLimbName), sorting, true));
  if (physicsController)
    physicsController->currentModelEquipedWeapon = engine::Ref<Weapon>(
        PreviewCopy(tpl, LimbSprite(physicsController.get(), tpl->previewLimbName), sorting, false));
}

// The parent is set first, then the whole local pose is overwritten with the weapon's preview
// values, so where the weapon stood before does not matter. Position is flat, with z at 0.
void SController::ApplyWeaponToLimb(Weapon* weapon, engine::Transform* t) {
  if (!weapon || !t) return;
  engine::Transform* w = weapon->transform();
  w->SetParent(t, false);
  w->set_localPosition(engine::Vec3{weapon->previewPosition.x, weapon->previewPosition.y, 0});
  w->set_localRotation(engine::Quat::AngleAxis(weapon->previewRotation, engine::Vec3{0, 0, 1}));
  w->set_localScale(engine::Vec3{weapon->previewScale, weapon->previewScale, weapon->previewScale});
}

// The path for health changes during play. The value is stored unclamped, then joints, health bar
// and listeners follow, and Die comes last, so listeners hear of the fatal change before the death
// event.
void SController::set_health(float value) {
  const float old = _health;
  _health = value;
  // With a maximum of 100, health 40 selects default_joint and 20 weak_2_joint. Above 50 nothing
  // is selected, so a stickman healed back past half keeps its weaker joints.
  if (changeParamsStateAccordingToHealth) {
    // Exactly half or exactly a quarter changes nothing.
    if (_health < 0.5f * maxHealth && _health > 0.25f * maxHealth)
      ApplyParamsState(JointsParamsState::default_joint);
    else if (_health < 0.25f * maxHealth)
      ApplyParamsState(JointsParamsState::weak_2_joint);
  }
  if (condition == SCondition::alive) IInGameCanvas::current()->SetWorldHealthBar(this, healthPercent());
  OnHealthChangedEvent.Invoke(old, value);
  if (value <= 0 && condition == SCondition::alive) Die();
}

float SController::healthPercent() const {
  // Guards the division; a stickman without a maximum shows an empty bar.
  if (maxHealth == 0) return 0;
  return std::clamp(_health / maxHealth, 0.0f, 1.0f);
}

void SController::ApplyParamsState(JointsParamsState state) {
  currentParamsState = state;
  if (physicsController) physicsController->SetJointParams(state);
}

// Goes by the owner type given at initialisation and decides vibration. Auto-grab and the blood
// screen ask IPlayerStickman::IsPlayers instead, so the two answers can differ.
bool SController::IsPlayerOwned() const { return currentInitSettings.ownerType == StickmanOwnerType::Player; }

namespace {
float Modificator(const std::map<std::string, float>& table, const SPhysicsLimb* limb) {
  // Limbs not listed in the table take damage unchanged.
  auto it = table.find(limb->limbName);
  return it == table.end() ? 1.0f : it->second;
}

// (v - lo) / (hi - lo), or 1 when the band is empty.
float Share(float v, float lo, float hi) { return hi > lo ? (v - lo) / (hi - lo) : 1.0f; }

engine::Quat FromXTo(const engine::Vec3& normal) { return engine::Quat::FromToRotation(engine::Vec3::right(), normal); }

engine::Color HitBlend(const SPhysicsLimb* limb, const engine::Color& hit, float weight) {
  // Blends from the limb's base colour, so repeated hits do not add up, and the clamp keeps damage
  // beyond the band at the full hit colour.
  return engine::Color::Lerp(limb->baseColor(), hit, std::clamp(weight, 0.0f, 1.0f));
}

void SummonBlood(const engine::Vec3& at, const engine::Vec3& normal, float sizeFactor) {
  EffectsManager* fx = EffectsManager::InstanceIfExist();
  if (!fx) return;
  std::function<void(BloodParticle*)> setup;
  // A size of 0 means the particle keeps its own default size.
  if (sizeFactor > 0) setup = [sizeFactor](BloodParticle* p) { p->SetupParticle(sizeFactor); };
  fx->SummonParticle<BloodParticle>(at, FromXTo(normal), setup);
}

void Splatter(const engine::Vec3& at, float size) {
  if (FX* fx = FX::inst) fx->BloodSplatter(at.xy(), size);
}

engine::Vec3 LimbPosition(const SPhysicsLimb* limb) { return limb->GetTransform()->position(); }
}  // namespace

// Turns an impact into damage, then picks effects by how large it is. Blood and skeleton effects
// have separate thresholds, so one hit can trigger either, both or neither.
void SController::OnLimbCollision(const LimbCollisionInfo& info) {
  SPhysicsLimb* limb = info.limb;
  if (!limb) return;
  const engine::Collision& c = info.c;
  static const int kStickmanLayer = engine::Layers::NameToLayer("stickman");
  const bool otherIsStickman = c.rigidbody && c.gameObject && c.gameObject->layer == kStickmanLayer;
  const float m = otherIsStickman ? dbs.playerCollisionMultiplier : dbs.collisionMultiplier;
  // Impact size times limb factor times the multiplier for what was hit: 20 on a limb with factor
  // 1.5 and multiplier 0.5 costs 15 health.
  const float d = PUtils::GetCollisionDamage(c).magnitude() * Modificator(SUtils::collisionDamageModificators, limb) * m;
  // Light touches stop here: no health loss, no effects and no event for listeners.
  if (d < 1) return;
  // This may already run Die; the effects and the event below still follow for the killing blow.
  set_health(health() - d);
  const bool player = IsPlayerOwned();
  if (player && d > 0.3f * dbs.minShotDamageThreshold) EffectsManager::Vibrate(engine::HapticPreset::LightImpact);
  // A collision without contacts falls back to the limb's position with an upward normal.
  const engine::Vec3 point = c.contacts.empty() ? LimbPosition(limb) : c.contacts[0].point;
  const engine::Vec3 normal = c.contacts.empty() ? engine::Vec3::up() : c.contacts[0].normal;
  const float thr = dbs.minCollisionDamageThreshold;
  if (d > thr) {
    SummonBlood(point, normal, 0);
    // The splatter grows with the excess: with a threshold of 10, damage 15 gives 0.75 raised to
    // 1, 30 gives 1.5, and 35 or more stays at 1.75.
    Splatter(point, std::clamp(d / thr * 0.5f, 1.0f, 1.75f));
    limb->HitColorAnimation(HitBlend(limb, hitColor, Share(d, thr, dbs.maxCollisionDamage)));
    if (player) EffectsManager::Vibrate(engine::HapticPreset::MediumImpact);
  }
  const float smin = dbs.skeletonMinDamage;
  if (d > smin) {
    const float p = Share(d, smin, dbs.skeletonMaxDamage);
    limb->SkeletonAnimation(std::clamp(p, 0.3f, 1.0f));
    // The sound gets the unclamped share, which exceeds 1 when the damage is above the skeleton
    // maximum; only the animation's strength is held to 0.3..1.
    if (EffectsManager* fx = EffectsManager::InstanceIfExist()) fx->PlayBoneCrackImpact(p, "enemy", LimbPosition(limb));
    if (player) EffectsManager::Vibrate(engine::HapticPreset::MediumImpact);
    Splatter(point, std::clamp(d / smin * 0.5f, 1.0f, 1.75f));
  }
  if (otherIsStickman && d > 0.8f * dbs.skeletonMaxDamage) {
    if (EffectsManager* fx = EffectsManager::InstanceIfExist()) fx->ActionMomentEffect(limb->GetTransform(), 3);
    Log::Info("OnHighDamage Slowmotion");
  }
  TakeDamageScreenEffect(d);
  OnLimbCollisionEvent.Invoke(info);
}

void SController::OnLimbTriggerEnter(SPhysicsLimb* limb, engine::Collider* collider) {
  if (!physicsControllerSettings.useAutoGrab || !limb || !collider) return;
  // Only these two limbs can catch a zipline; a touch by another limb is ignored.
  if (limb->limbName != "rarm2" && limb->limbName != "larm2") return;
  if (!IPlayerStickman::IsPlayers(this)) return;
  // The zipline component may sit on a parent of the collider that was touched, so the search goes
  // up the hierarchy.
  if (auto* z = KarnwoodExtensions::GetComponentInParentRecursively<IZipline>(collider->transform(), true))
    z->AttachStick(this, limb);
}

// Picks the formula by the concrete argument type; the first cast that fits wins. A null or
// unlisted type costs no health and shows no effect, but listeners are still told.
void SController::OnLimbGetDamage(SPhysicsLimb* limb, DamageArgs* args) {
  if (!limb) return;
  float d = 0;
  const bool player = IsPlayerOwned();
  auto hurt = [this](float amount) { set_health(health() - amount); };
  // Between 0.4 and 0.6: with a maximum of 40, damage 20 gives 0.5, raised to 0.8 and halved to
  // 0.4, while 44 gives 1.1 and so 0.55.
  auto bloodSize = [this](float dmg) {
    return std::clamp(dbs.maxCollisionDamage > 0 ? dmg / dbs.maxCollisionDamage : 1.0f, 0.8f, 1.2f) * 0.5f;
  };
  if (auto* b = dynamic_cast<BulletDamageArgs*>(args)) {
    d = b->damage * dbs.shotMultiplier * Modificator(SUtils::shotDamageModificators, limb);
    hurt(d);
    limb->HitColorAnimation(HitBlend(limb, hitColor, MRandom::Range(0.7f, 0.9f)));
    limb->SkeletonAnimation(MRandom::Range(0.7f, 0.9f));
    SummonBlood(b->hit.point, b->hit.normal, bloodSize(d));
    if (d > 3)
      if (EffectsManager* fx = EffectsManager::InstanceIfExist()) fx->PlayPlayerScream(LimbPosition(limb), 1);
    if (player) EffectsManager::Vibrate(engine::HapticPreset::MediumImpact);
    float angle = std::atan2(b->direction.y, b->direction.x) * 57.29578f;
    // atan2 gives -180..180 degrees; a shot straight down comes out as -90 and is passed on as
    // 270.
    if (angle < 0) angle += 360;
    if (FX* fx = FX::inst) fx->Particle("gun_blood", b->hit.point.xy(), angle);
  } else if (auto* cut = dynamic_cast<CutDamageArgs*>(args)) {
    // Cuts take the collision multiplier but the limb factors of the shot table.
    d = cut->damage * dbs.collisionMultiplier * Modificator(SUtils::shotDamageModificators, limb);
    hurt(d);
    limb->HitColorAnimation(HitBlend(limb, hitColor, MRandom::Range(0.7f, 0.9f)));
    limb->SkeletonAnimation(MRandom::Range(0.5f, 0.8f));
    const bool has = !cut->c.contacts.empty();
    SummonBlood(has ? cut->c.contacts[0].point : LimbPosition(limb), has ? cut->c.contacts[0].normal : engine::Vec3::up(),
                bloodSize(d));
  } else if (auto* ex = dynamic_cast<ExplosionDamageArgs*>(args)) {
    // No limb factor here: a blast costs the same whichever limb reports it.
    d = ex->damage * dbs.explosionMultiplier;
    hurt(d);
    limb->HitColorAnimation(HitBlend(limb, hitColor, MRandom::Range(0.7f, 0.9f)));
    limb->SkeletonAnimation(MRandom::Range(0.5f, 0.8f));
  } else if (auto* el = dynamic_cast<ElectricityDamageArgs*>(args)) {
    d = el->damage;
    hurt(d);
    // A shock tints and shows the skeleton on the whole body, not just the limb that was touched,
    // and its damage is taken without multiplier or limb factor.
    if (physicsController)
      for (auto& ref : physicsController->physicsLimbs)
        if (SPhysicsLimb* l = ref.get()) {
          l->HitColorAnimation(HitBlend(l, hitColor, MRandom::Range(0.1f, 0.3f)));
          l->SkeletonAnimation(MRandom::Range(0.5f, 0.8f));
        }
    PlayFireScream();
  }
  TakeDamageScreenEffect(d);
  OnLimbDamageEvent.Invoke(limb, args);
}

void SController::TakeDamageScreenEffect(float damage) {
  if (!IPlayerStickman::IsPlayers(this)) return;
  // Damage up to 3% of maximum health shows nothing. With a maximum of 100, 3 is ignored, 5 gives
  // strength 0.5, and 10 or more gives the full 1.
  if (!(damage > 0.03f * maxHealth)) return;
  const float strength = maxHealth > 0 ? damage / maxHealth * 10 : 1.0f;
  IInGameCanvas::current()->AddBloodScreen(std::clamp(strength, 0.3f, 1.0f));
}

// Setting a burning stickman alight again only moves the end time, to now plus the new duration
// even if that is sooner. The tick times stay, so repeated calls cannot keep pushing the next tick
// away.
void SController::SetBurning(float duration) {
  const float now = engine::Time::time();
  stopBurnTime = now + duration;
  if (isBurning) return;
  lastFireTickTime = now;
  lastFireScreamTime = now;
  isBurning = true;
  if (physicsController) physicsController->SetBurning(true);
}

void SController::StopBurning() {
  const float now = engine::Time::time();
  stopBurnTime = lastFireTickTime = lastFireScreamTime = now;
  isBurning = false;
  if (physicsController) physicsController->SetBurning(false);
}

void SController::BurnTick() {
  // Advances by the fixed interval instead of jumping to the current time, so the lateness of a
  // frame does not add up over the burn.
  lastFireTickTime += kBurnTickTime;
  set_health(health() - kBurnTickDamage);
}

void SController::BurnUpdate() {
  const float now = engine::Time::time();
  if (now > stopBurnTime) {
    // The tick falling due at the stop time itself is still paid, so a burn
    // costs one tick per whole 0.2 s whatever the frame times.
    if (condition == SCondition::alive && lastFireTickTime + kBurnTickTime <= stopBurnTime + 1e-3f) BurnTick();
    StopBurning();
    return;
  }
  // A dead stickman goes on burning until the stop time, but takes no ticks and does not scream.
  if (condition != SCondition::alive) return;
  // At most one tick per frame; after a long frame the rest are caught up one by one in the
  // following frames.
  if (now > lastFireTickTime + kBurnTickTime) BurnTick();
  // Checked again because the tick above may have killed it. Without a gameplay hook there is no
  // scream.
  if (condition == SCondition::alive && now > lastFireScreamTime && RoleHooks::isGameplay && RoleHooks::isGameplay()) {
    lastFireScreamTime = now + MRandom::Range(0.6f, 0.7f);
    PlayFireScream();
  }
}

void SController::PlayFireScream() {
  EffectsManager* fx = EffectsManager::InstanceIfExist();
  if (!fx) return;
  SoundPlaySettings s;
  s.volume = MRandom::Range(0.05f, 0.07f);
  s.pitch = MRandom::Range(1.2f, 1.4f);
  // Sounds from the ragdoll's first limb; with no limb the settings keep their default position.
  if (SPhysicsLimb* l = physicsController && !physicsController->physicsLimbs.empty()
                           ? physicsController->physicsLimbs[0].get()
                           : nullptr)
    s.position = LimbPosition(l);
  fx->PlaySoundOnce(MRandom::GetRandom(std::vector<std::string>{"scream_1", "scream_5"}), s, 0.2f, "playerScreamFire");
}

void SController::Die() {
  if (condition == SCondition::dead) return;
  // Set before set_health below, which calls Die only while alive; the other way round the two
  // would call each other without end.
  condition = SCondition::dead;
  set_health(0);
  IInGameCanvas* canvas = IInGameCanvas::current();
  // set_health skips the bar once the condition is dead, so it is emptied and hidden here.
  canvas->SetWorldHealthBar(this, 0);
  canvas->ShowWorldHealthBar(this, false);
  if (healthbar) healthbar->SetActive(false);
  SPController* p = physicsController.get();
  if (p) {
    p->UngrabZipline();  // only acts on the player's ragdoll
    p->Ungrab(false);
  }
  // Off so that a dead hand touching a zipline does not attach again after the release above.
  physicsControllerSettings.useAutoGrab = false;
  // Needed for every role, since set_health weakens the joints only where
  // changeParamsStateAccordingToHealth is on.
  ApplyParamsState(JointsParamsState::weak_2_joint);
  static const int kIgnoreLayer = engine::Layers::NameToLayer("stickman-ignore");
  SPhysicsLimb* first = nullptr;
  if (p)
    for (auto& ref : p->physicsLimbs)
      if (SPhysicsLimb* l = ref.get()) {
        if (!first) first = l;
        // Off the "stickman" layer, so OnLimbCollision on another stickman counts the body as an
        // ordinary object, with the plain multiplier and no slow motion.
        l->gameObject()->layer = kIgnoreLayer;
      }
  if (EffectsManager* fx = EffectsManager::InstanceIfExist()) {
    SoundPlaySettings s;
    s.volume = MRandom::Range(0.05f, 0.07f);
    s.pitch = MRandom::Range(1.0f, 1.1f);
    if (first) s.position = LimbPosition(first);
    fx->PlaySoundOnce("death", s, 0, "null");
  }
  // Raised last, so listeners see the body already released, weakened and on its new layer.
  OnDieEvent.Invoke();
}

// Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, and -0.4 gives 0.
int SController::RoundAxis(float value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  return static_cast<int>(std::nearbyint(value));
}

// Gathers input for the living player's stickman only; burning is advanced for every stickman, in
// any state.
void SController::Update() {
  IPlayerStickman* player = IPlayerStickman::current();
  if (player && player->GetController() == this && condition == SCondition::alive) {
    if (controllerState == SCState::shoot_mode) {
      ShootModeUpdate();
    } else if (controllerState == SCState::physics) {
      // Zeroed first, so a released button stops the turn. The on-screen buttons come next, and a
      // keyboard axis overrides them only when it is not 0.
      torqueInput = 0;
      IInGameCanvas::current()->UpdateTorqueButtons(this);
      if (MInput::inputType() == InputType::KeyboardMouse) {
        int axis = RoundAxis(engine::Input::GetAxisRaw("Horizontal"));
        if (axis != 0) torqueInput = axis;
      }
      // Called even when the input is 0, as that is what clears the ragdoll's torque.
      player->ApplyTorque();
    }
  }
  if (isBurning) BurnUpdate();
}

// Ragdoll work for each physics step, done only in the physics state: joints are driven towards
// the animation, then grabbing and stabilisation run. Each part has its own switch in the
// settings, and its name is announced beforehand if anyone listens.
void SController::FixedUpdate() {
  if (controllerState != SCState::physics) return;
  if (physicsControllerSettings.useActiveAnimation && activeAnimation) {
    if (!OnPhysicsStepPart.empty()) OnPhysicsStepPart.Invoke("JointAnglesToAnimation");
    JointAnglesToAnimation::Apply(*activeAnimation);
  }
  if (physicsControllerSettings.useAutoGrab && physicsController) {
    if (!OnPhysicsStepPart.empty()) OnPhysicsStepPart.Invoke("StepGrab");
    physicsController->StepGrab();
  }
  if (physicsControllerSettings.useStabilization && physicsController) {
    if (!OnPhysicsStepPart.empty()) OnPhysicsStepPart.Invoke("StabilizeStickman");
    physicsController->StabilizeStickman();
  }
}
