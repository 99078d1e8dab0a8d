#include "character/control/SController.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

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
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/Log.h"
#include "core/input/MInput.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(SController);

void SController::Describe(engine::Fields<SController> f) {
  f("animationController", &SController::animationController)("physicsController", &SController::physicsController)(
      "activeAnimation", &SController::activeAnimation)("lerpController", &SController::lerpController)(
      "ikController", &SController::ikController)("specialEquipmentHolder", &SController::specialEquipmentHolder)(
      "controllerState", &SController::controllerState)("currentInitSettings", &SController::currentInitSettings)(
      "physicsControllerSettings", &SController::physicsControllerSettings)("hitColor", &SController::hitColor)(
      "healthbar", &SController::healthbar)("maxHealth", &SController::maxHealth)("_health", &SController::_health)(
      "changeParamsStateAccordingToHealth", &SController::changeParamsStateAccordingToHealth)(
      "currentParamsState", &SController::currentParamsState)("massModifier", &SController::massModifier);
}

void SController::LinkParts() {
  if (activeAnimation && physicsController) activeAnimation->phys = physicsController.get();
}

void SController::Awake() {
  LinkParts();
  // The take-off clip's final event launches the standing jump.
  if (animationController)
    if (auto* cb = animationController->animationCallbacks.get()) {
      cb->controller = this;
      engine::Ref<SController> self(this);
      if (!cb->onJumpFinal)
        cb->onJumpFinal = [self] {
          if (SController* c = self.get()) c->PerformJumpCallback();
        };
    }
}

void SController::OnDestroy() { UnwireEvents(); }

void SController::UnwireEvents() {
  for (auto& w : wired_) {
    SPhysicsLimb* l = w.limb.get();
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
    w.trigger = limb->OnLimbTriggerEnter.Add([this, limb](engine::Collider* c) { OnLimbTriggerEnter(limb, c); });
    w.damage = limb->OnGetDamage.Add([this](SPhysicsLimb* l, DamageArgs* a) { OnLimbGetDamage(l, a); });
    wired_.push_back(w);
  }
}

void SController::InitializeWithSettings(PInitSettings settings) {
  currentInitSettings = settings;
  Log::Info(std::string("InitializeWithSettings ") + StickmanOwnerTypeName(settings.ownerType));
  _health = maxHealth;
  LinkParts();
  InitializeEvents();
  switch (settings.ownerType) {
    case StickmanOwnerType::Player:
      controllerState = SCState::animation;
      physicsControllerSettings.useAutoGrab = engine::Settings::GetInt("autoGrab", 1) == 1;
      currentInitSettings.jointParamsState = JointsParamsStateFromInt(engine::Settings::GetInt("jointParamsValue", 6));
      changeParamsStateAccordingToHealth = false;
      if (healthbar) healthbar->SetActive(false);
      break;
    case StickmanOwnerType::AI:
      controllerState = SCState::physics;
      changeParamsStateAccordingToHealth = true;
      if (healthbar) healthbar->SetActive(true);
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
  if (settings.applyAnimationControllerPose && activeAnimation) JointAnglesToAnimation::InitializeWithPose(*activeAnimation);
}

void SController::InitializeDefaultWithPose(const std::string& poseName) {
  if (animationController) animationController->LoadAnimationState(animationController->GetState(poseName));
  PInitSettings s = currentInitSettings;
  s.applyAnimationControllerPose = true;
  InitializeWithSettings(s);
}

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

void SController::ShowSAnimationObjectGraphics(bool show) {
  if (animationController) animationController->ShowAllGraphics(show);
}

void SController::ShowSPhysicsObjectGraphics(bool show) {
  if (physicsController) physicsController->ShowAllGraphics(show);
}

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
  engine::Ref<SPController> phys = physicsController;
  interpolationOn_ = CoroutineManager::instance()->RunAction(
      [phys] {
        if (SPController* p = phys.get()) p->EnableInterpolation(true);
      },
      kInterpolationDelay);
}

void SController::ShowWeapon(StickModel model) {
  if (StageLaunchHooks::showPreviewWeapon) StageLaunchHooks::showPreviewWeapon(this, model);
}

void SController::IKOff() {
  SAIKController* ik = ikController ? ikController.get() : (animationController ? animationController->ikController.get() : nullptr);
  if (ik) ik->ActivateIK(false, SOrientation::none);
}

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

void SController::ResetAnimatedRootRotation() {
  if (!animationController) return;
  animationController->rootTransform()->set_rotation(engine::Quat::identity());
}

void SController::PerformRunJump(RunJumpArgs a) {
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  IKOff();
  PlayStunt(kFlightPose, 0.2f);
  if (physicsController) {
    physicsController->RunJumpAlignToAnimation(this);
    physicsController->AddRunJumpForce(a);
  }
  OnExitStage();
}

float SController::JumpAnimationAngle(const JumpArgs& a) {
  if (a.angleIsGlobal) return a.jumpAngle;
  // Both turns are about z, so the combined turn is their difference, wrapped.
  float angle = std::fmod(a.jumpAngle - a.stageRotation, 360.0f);
  if (!std::isfinite(angle)) return 0;
  if (angle < 0) angle += 360.0f;
  if (angle >= 360.0f) angle = 0;
  return angle;
}

void SController::PerformJump(JumpArgs a) {
  cachedJumpArgs = a;
  if (animationController) animationController->PlayJumpAnimation(JumpAnimationAngle(a));
}

void SController::PerformJumpCallback() {
  controllerState = SCState::physics;
  if (physicsController) physicsController->SwitchOrientation(SOrientation::right);
  EnableSPhysicsObject(true);
  ShowSAnimationObjectGraphics(false);
  if (animationController) animationController->PlayStunt(kFlightPose);
  if (physicsController) {
    physicsController->RunJumpAlignToAnimation(this);
    physicsController->AddJumpForce(cachedJumpArgs);
  }
  TrackWithCamera(true);
  if (StageLaunchHooks::raiseJumpStagePass) StageLaunchHooks::raiseJumpStagePass(cachedJumpArgs.jumpAngle);
  OnExitStage();
}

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
  if (animationController && animationController->anim)
    animationController->anim->SetFloat(SAController::kLadderClimbSpeed, 1);
  if (StageLaunchHooks::raiseLadderStagePass) StageLaunchHooks::raiseLadderStagePass();
  OnExitStage();
}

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
  if (physicsController) physicsController->AddLadderJumpForce(ladderVelocity);
  OnExitStage();
}

void SController::VehicleDismount(float vehicleVelocity, float angle, float vehicleDismountForce) {
  controllerState = SCState::physics;
  if (physicsController) physicsController->VehicleDismountJump(angle, vehicleVelocity, vehicleDismountForce);
}

void SController::EnterShootMode() {
  if (StageLaunchHooks::setAbleToRestart) StageLaunchHooks::setAbleToRestart(false);
  controllerState = SCState::shoot_mode;
  if (animationController && animationController->anim) animationController->anim->set_enabled(false);
  ShootModeUpdate();
  ShowSPhysicsObjectGraphics(false);
  ShowSAnimationObjectGraphics(true);
  if (StageLaunchHooks::enterWeaponShootMode) StageLaunchHooks::enterWeaponShootMode(this);
  ShowWeapon(StickModel::None);
}

void SController::ExitShootMode() {
  if (StageLaunchHooks::setAbleToRestart) StageLaunchHooks::setAbleToRestart(true);
  controllerState = SCState::physics;
  if (animationController && animationController->anim) animationController->anim->set_enabled(true);
  if (physicsController && animationController && activeAnimation)
    SUtilsPose::AlignPhysicsToAnimation(physicsController.get(), animationController.get(),
                                        activeAnimation->pToAConvertions, false);
  ShowSPhysicsObjectGraphics(true);
  ShowSAnimationObjectGraphics(false);
  ShowWeapon(StickModel::Physics);
}

void SController::ShootModeUpdate() {
  if (!physicsController || !animationController || !activeAnimation) return;
  SUtilsPose::AlignAnimationToPhysics(physicsController.get(), animationController.get(),
                                      activeAnimation->pToAConvertions, SUtils::weaponIKLimbs);
}

std::pair<engine::Transform*, engine::Transform*> SController::GetZoneTrackers() const {
  SAController* a = animationController.get();
  if (!a || a->animationLimbs.size() < 4 || !a->animationLimbs[0] || !a->animationLimbs[3]) return {nullptr, nullptr};
  return {a->animationLimbs[0]->GetTransform(), a->animationLimbs[3]->GetTransform()};
}

void SController::ApplyTorque(int direction) {
  SPController* p = physicsController.get();
  if (!p) return;
  float t = p->isGrabbing() ? p->hangingTorque : (p->isGrounded() ? p->groundTorque : p->airTorque);
  p->torque = -direction * t;
}

void SController::PlayStunt(const std::string& name, float transitionTime) {
  if (controllerState != SCState::physics || !animationController) return;
  animationController->PlayStunt(name, transitionTime);
}

void SController::PlayStuntHard(const std::string& name) {
  if (animationController) animationController->PlayStunt(name);
}

void SController::Ungrab() {
  SPController* p = physicsController.get();
  if (!p) return;
  p->UngrabZipline();
  float equipped = -std::numeric_limits<float>::infinity();
  if (auto* h = specialEquipmentHolder.get()) equipped = h->lastEquipedItemTime();
  if (engine::Time::time() > equipped + p->grabSettings.onGrabLostDelay + 0.1f) p->Ungrab(false);
}

void SController::UpdatePreviewWeapon() {
  // The saved weapon and its templates arrive with the weapons; until then
  // the stickman shows none.
  const std::string name = "none";
  Log::Info("UpdatePreviewWeapon " + name);
  ClearPreviewWeapon();
}

void SController::ClearPreviewWeapon() {
  if (physicsController) physicsController->currentModelEquipedWeapon = nullptr;
  if (animationController) animationController->currentModelWeapon = nullptr;
}

void SController::set_health(float value) {
  float old = _health;
  _health = value;
  OnHealthChangedEvent.Invoke(old, value);
}

float SController::healthPercent() const {
  if (maxHealth == 0) return 0;
  return std::clamp(_health / maxHealth, 0.0f, 1.0f);
}

void SController::OnLimbCollision(const LimbCollisionInfo& info) { (void)info; }

void SController::OnLimbTriggerEnter(SPhysicsLimb* limb, engine::Collider* collider) {
  if (!physicsControllerSettings.useAutoGrab || !limb || !collider) return;
  if (limb->limbName != "rarm2" && limb->limbName != "larm2") return;
  if (!IPlayerStickman::IsPlayers(this)) return;
  if (auto* z = KarnwoodExtensions::GetComponentInParentRecursively<IZipline>(collider->transform(), true))
    z->AttachStick(this, limb);
}

void SController::OnLimbGetDamage(SPhysicsLimb* limb, DamageArgs* args) { OnLimbDamageEvent.Invoke(limb, args); }

int SController::RoundAxis(float value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  return static_cast<int>(std::nearbyint(value));
}

void SController::Update() {
  IPlayerStickman* player = IPlayerStickman::current();
  if (player && player->GetController() == this && condition == SCondition::alive) {
    if (controllerState == SCState::shoot_mode) {
      ShootModeUpdate();
    } else if (controllerState == SCState::physics) {
      torqueInput = 0;
      IInGameCanvas::current()->UpdateTorqueButtons(this);
      if (MInput::inputType() == InputType::KeyboardMouse) {
        int axis = RoundAxis(engine::Input::GetAxisRaw("Horizontal"));
        if (axis != 0) torqueInput = axis;
      }
      player->ApplyTorque();
    }
  }
}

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
