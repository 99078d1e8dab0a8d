/*
 * Runs the physical side of a stickman: hinge limits and springs, turning torque, grabbing hands
 * and launches. InitializePhysics prepares the limbs, after which SetJointsSpringAngles feeds the
 * springs their targets. StepGrab moves each hand between free and holding, while Ungrab and
 * ClearGrab release from outside; the hand's state, joint, timer and listener must change
 * together. Limb tables, presets and angles all share the index order of physicsLimbs.
 */
#include "character/ragdoll/SPController.h"

#include <algorithm>
#include <cmath>

#include "character/outfit/OutfitItem.h"
#include "character/ragdoll/DontGoThroughThings.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/IPlayerStickman.h"
#include "character/ragdoll/PUtils.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SUtils.h"
#include "character/skeleton/SUtilsPose.h"
#include "core/effects/EffectsManager.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SPController);

void GrabLimb::Describe(engine::Fields<GrabLimb> f) {
  f("limb", &GrabLimb::limb)("grabPoint", &GrabLimb::grabPoint)("limbName", &GrabLimb::limbName);
}

namespace {
void DestroyJointNow(engine::Joint* j) {
  if (!j) return;
  // Out of the simulation at once; the component itself goes at the end of the frame.
  j->set_enabled(false);
  engine::Object::Destroy(j);
}

// A hold ends when its joint broke, was disabled or is being destroyed, or when the body it was
// tied to no longer exists.
bool JointGone(const GrabLimb& hand) {
  engine::HingeJoint* j = hand.connectionHJ.get();
  return !j || j->broken() || j->pendingDestroy() || !j->enabled() || j->connectedBody.destroyed();
}

engine::Transform* RootOf(engine::Transform* t) { return t ? t->root() : nullptr; }
}  // namespace

// Null entries are kept so that positions still match the limb tables.
std::vector<ISLimb*> SPController::GetLimbs() const {
  std::vector<ISLimb*> out;
  out.reserve(physicsLimbs.size());
  for (auto& l : physicsLimbs) out.push_back(l.get());
  return out;
}

SController* SPController::owner() const { return gameObject()->GetComponentInParent<SController>(); }

bool SPController::IsPlayersRagdoll() const { return IPlayerStickman::IsPlayers(owner()); }

// May run again on the same ragdoll: limits, axes and bone scales are set from fixed values rather
// than flipped from their current ones. Only the self-collision setup is skipped on later runs.
void SPController::InitializePhysics(PInitSettings s) {
  initializationSettings = s;
  allGraphics.clear();
  // Worn pieces show and hide through their own items, not as limb sprites.
  for (auto* sr : GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (!sr->gameObject()->GetComponentInParent<OutfitItem>(true)) allGraphics.emplace_back(sr);

  // Limbs of one figure never collide with each other; set once per ragdoll.
  if (!selfCollisionOff_) {
    std::vector<engine::Collider*> cols;
    for (auto& l : physicsLimbs)
      if (l && l->col) cols.push_back(l->col.get());
    PUtils::EnableCollision(cols, cols, false);
    selfCollisionOff_ = true;
  }

  const bool left = s.orientation == SOrientation::left;
  for (size_t i = 0; i < physicsLimbs.size(); ++i) {
    SPhysicsLimb* limb = physicsLimbs[i].get();
    if (!limb) continue;
    if (limb->type == SPLimbType::child && limb->hj && i < SUtils::leftLimbsAnglesLimits.size()) {
      // The table's values serve a right-facing figure as they are and are mirrored for a
      // left-facing one, so an entry of (-10, 120) becomes (-120, 10).
      engine::HingeJoint* hj = limb->hj.get();
      hj->limits.min = SUtils::leftLimbsAnglesLimits[i].min;
      hj->limits.max = SUtils::leftLimbsAnglesLimits[i].max;
      if (left) PUtils::SwapHingeJointOrientation(hj);
      // A left-facing figure is turned about the vertical axis; its hinges
      // measure about world +z too, so mirrored limits and targets hold.
      float z = left ? -1.0f : 1.0f;
      if (hj->axis.z != z) hj->axis = {0, 0, z};
    }
    if (limb->rb) limb->rb->isKinematic = s.kinematic;
    limb->Initialize(this);
    limb->dontGoThroughThings = limb->GetComponent<DontGoThroughThings>();
    // X-ray bones drawn mirrored for a right-facing figure; set, never toggled.
    if (auto* xr = limb->skeletonSpriteRenderer.get()) {
      engine::Transform* xt = xr->transform();
      engine::Vec3 sc = xt->localScale();
      bool right = s.orientation == SOrientation::right;
      if (limb->limbName == "head") sc.x = right ? -std::fabs(sc.x) : std::fabs(sc.x);
      if (limb->limbName.find("leg3") != std::string::npos) sc.y = right ? -std::fabs(sc.y) : std::fabs(sc.y);
      xt->set_localScale(sc);
    }
  }

  // A player's saved choice overrides the one passed in, with 6, the strongest, as the default.
  JointsParamsState preset = s.jointParamsState;
  if (s.ownerType == StickmanOwnerType::Player)
    preset = JointsParamsStateFromInt(engine::Settings::GetInt("jointParamsValue", 6));
  SetJointParams(preset);
}

// Entry i of the matching preset goes to limb i; limbs past the end of the list keep their
// springs. If no preset has the name, only jointParamsState changes.
void SPController::SetJointParams(JointsParamsState state) {
  jointParamsState = state;
  const std::string name = JointsParamsStateName(state);
  for (auto& preset : paramsPresets) {
    if (preset.presetName != name) continue;
    for (size_t i = 0; i < preset.jointParams.size() && i < physicsLimbs.size(); ++i) {
      SPhysicsLimb* limb = physicsLimbs[i].get();
      if (!limb || limb->type != SPLimbType::child || !limb->hj) continue;
      limb->hj->spring.spring = preset.jointParams[i].spring;
      limb->hj->spring.damper = preset.jointParams[i].damp;
    }
  }
}

// Limits are reloaded from the table before mirroring, so asking twice for the same side doesn't
// flip them back.
void SPController::SwitchOrientation(SOrientation o) {
  for (size_t i = 0; i < physicsLimbs.size() && i < SUtils::leftLimbsAnglesLimits.size(); ++i) {
    SPhysicsLimb* limb = physicsLimbs[i].get();
    if (!limb || limb->type != SPLimbType::child || !limb->hj) continue;
    limb->hj->limits.min = SUtils::leftLimbsAnglesLimits[i].min;
    limb->hj->limits.max = SUtils::leftLimbsAnglesLimits[i].max;
    if (o == SOrientation::left) PUtils::SwapHingeJointOrientation(limb->hj.get());
  }
}

// Angles are in degrees and indexed by limb. Entries for limbs that aren't hinged children are
// passed over.
void SPController::SetJointsSpringAngles(const float* angles, int count) {
  for (int i = 0; i < count && i < static_cast<int>(physicsLimbs.size()); ++i) {
    SPhysicsLimb* limb = physicsLimbs[static_cast<size_t>(i)].get();
    if (!limb || limb->type != SPLimbType::child || !limb->hj) continue;
    limb->hj->spring.targetPosition = angles[i];
  }
}

// Only stores the request; FixedUpdate applies it on every step until a new value replaces it.
// Direction 1 gives a negative, clockwise torque for a positive strength, and direction 0 stops
// the turning.
void SPController::ApplyControllTorque(int direction, ControllTorqueType type) {
  switch (type) {
    case ControllTorqueType::hanging: torque = -direction * hangingTorque; break;
    case ControllTorqueType::ground: torque = -direction * groundTorque; break;
    case ControllTorqueType::air: torque = -direction * airTorque; break;
  }
}

bool SPController::isGrabbing() const {
  for (auto& h : grabLimbs)
    if (h.state == GrabLimbState::grab) return true;
  return false;
}

bool SPController::IsHolding(const engine::Transform* t) const {
  if (!t) return false;
  for (auto& h : grabLimbs)
    if (h.state == GrabLimbState::grab && h.lastGrabObject && h.lastGrabObject->IsChildOf(t)) return true;
  return false;
}

SPController* SPController::OwnerOf(const GrabLimb& hand) {
  engine::Rigidbody* body = hand.limb.get();
  return body ? body->gameObject()->GetComponentInParent<SPController>() : nullptr;
}

int SPController::GetGroundedLimbsCount() const {
  int n = 0;
  for (auto& l : physicsLimbs)
    if (l && l->isGrounded) ++n;
  return n;
}

// Holding wins: a hanging figure whose feet touch the ground does not count as grounded.
bool SPController::isGrounded() const { return !isGrabbing() && GetGroundedLimbsCount() > 0; }

engine::Vec3 SPController::GetMiddleGrabPoint() const {
  engine::Vec3 sum;
  int n = 0;
  for (auto& h : grabLimbs)
    if (h.grabPoint) {
      sum = sum + h.grabPoint->position();
      ++n;
    }
  return n ? sum / static_cast<float>(n) : sum;
}

void SPController::FixedUpdate() {
  // The rotate torque requested by the controller.
  if (std::fabs(torque) > 0.1f) {
    // With a step of 0.02 s the factor is 0.6, so a request of 10 becomes a torque of 6.
    const float t = torque * engine::Time::fixedDeltaTime() * 30;
    for (auto& l : torqueControllLimbs) {
      if (!l || !l->rb) continue;
      l->rb->maxAngularVelocity = 10;
      l->rb->AddTorque({0, 0, t});
    }
  }
}

// Works in three bands of lean from vertical. Past 60 degrees the limb is left to fall, between 30
// and 60 it is turned back, and within 30 its spin is stopped and its drag raised. Both outer
// bands put the low drag back.
void SPController::StabilizeStickman() {
  const float dt = engine::Time::fixedDeltaTime();
  for (auto& ref : stabilizationLimbs) {
    engine::Rigidbody* b = ref.get();
    if (!b) continue;
    engine::Vec3 up = b->transform()->up();
    float a = engine::Vec2::SignedAngle(up.xy(), {0, 1});
    float abs = std::fabs(a);
    if (abs > 60) {
      b->angularDrag = 0.05f;
    } else if (abs > 30) {
      b->maxAngularVelocity = 20;
      float sign = a >= 0 ? 1.0f : -1.0f;
      // The push grows faster than the lean: 40 degrees gives about 253 before the step time and
      // strength are multiplied in.
      b->AddTorque({0, 0, sign * dt * std::pow(abs, 1.5f) * stabilizationTorque});
      b->angularDrag = 0.05f;
    } else {
      b->set_angularVelocity({0, 0, 0});
      b->angularDrag = 1;
    }
  }
}

void SPController::NotifyUngrab(GrabLimb& hand) {
  // The reference is cleared before the call, so a listener that releases the hand again from
  // OnUngrab isn't told twice.
  IGrabListener* l = hand.lastGrabListener.get();
  hand.lastGrabListener.reset();
  if (l) l->OnUngrab(hand);
}

void SPController::TryGrab(GrabLimb& hand, float now) {
  engine::Transform* gp = hand.grabPoint.get();
  engine::Rigidbody* handBody = hand.limb.get();
  if (!gp || !handBody) return;
  engine::Vec3 at = gp->position();
  found_ = engine::Physics::OverlapSphere(at, grabSettings.grabRadius, grabSettings.grabMask);
  if (found_.empty()) return;
  // The collider whose closest point is taken is the one the hand holds.
  engine::Collider* chosen = nullptr;
  engine::Vec2 p = PUtils::GetClosestColliderPoint(found_, at.xy(), chosen);
  if (!chosen) return;
  engine::Object* o = chosen->gameObject();
  // With a release at 10.0 and a delay of 0.75, nothing under the same root can be taken until
  // after 10.75. If the last object is gone, there is no root to compare, so everything is refused
  // for that time.
  if (now <= hand.lastGrabTime + grabSettings.onGrabLostDelay) {
    engine::Transform* last = hand.lastGrabObject.get();
    if (!last || RootOf(last) == RootOf(o->transform())) return;
  }
  hand.lastGrabObject = o->transform();
  engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
  if (!body) body = o->GetComponentInParent<engine::Rigidbody>();
  // The joint needs a body to connect to, and a kinematic one keeps formerly static scenery in
  // place.
  if (!body) {
    body = o->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
  }
  auto* hj = handBody->gameObject()->AddComponent<engine::HingeJoint>();
  hj->autoConfigureConnectedAnchor = false;
  hj->axis = {0, 0, 1};
  hj->enablePreprocessing = false;
  // Each anchor is in its own body's local space: the hand's at the grab point, the other at the
  // closest surface point on the z = 0 plane.
  hj->anchor = handBody->transform()->InverseTransformPoint(at);
  hj->connectedAnchor = body->transform()->InverseTransformPoint({p.x, p.y, 0});
  hj->breakForce = grabSettings.grabBreakForce;
  hj->breakTorque = grabSettings.grabBreakTorque;
  hj->connectedBody = body;
  hand.connectionHJ = hj;
  hand.state = GrabLimbState::grab;
  hand.lastGrabTime = now;
  // The listener is called last, when joint, state and time are already stored, so it sees a
  // complete hold.
  IGrabListener* listener = KarnwoodExtensions::GetComponentInParentRecursively<IGrabListener>(o->transform(), true);
  hand.lastGrabListener = listener;
  if (listener) listener->OnGrab(hand, body);
}

void SPController::SetUngrabButton(bool show) { IInGameCanvas::current()->ShowUngrabButton(show); }

// Hands that hold are checked for a lost joint, and free hands look for something to grab. A hand
// that grabs in this call doesn't count as holding until the next one, so the sound and the button
// follow one call later.
void SPController::StepGrab() {
  const float now = engine::Time::time();
  bool holding = false;
  for (auto& hand : grabLimbs) {
    if (hand.state == GrabLimbState::grab) {
      if (JointGone(hand)) {
        // A broken joint can still exist as a component, so it is removed before the hand forgets
        // it.
        if (auto* j = hand.connectionHJ.get()) DestroyJointNow(j);
        hand.connectionHJ.reset();
        hand.state = GrabLimbState::none;
        hand.lastGrabTime = now;
        NotifyUngrab(hand);
      } else {
        holding = true;
      }
    } else {
      TryGrab(hand, now);
    }
  }
  const bool players = IsPlayersRagdoll();
  // Sound and button react only to a change for the figure as a whole; letting go with one hand
  // while the other holds changes nothing.
  if (holding != lastCanGrabState) {
    if (holding) {
      if (auto* fx = EffectsManager::InstanceIfExist(); fx && !grabLimbs.empty() && grabLimbs[0].grabPoint) {
        SoundPlaySettings sps;
        sps.volume = MRandom::Range(0.1f, 0.2f);
        sps.pitch = MRandom::Range(0.6f, 1.0f);
        sps.spatialBlend = 1;
        sps.position = grabLimbs[0].grabPoint->position();
        fx->PlaySoundOnce("swoosh", sps, 0.1f, "null");
      }
      if (players) SetUngrabButton(true);
    } else if (players) {
      SetUngrabButton(false);
    }
  }
  // About every 0.2 s this brings the button back if it was hidden during a hold.
  if (now - lastUngrabButtonCheck >= 0.2f) {
    lastUngrabButtonCheck = now;
    SController* c = owner();
    if (players && c && c->controllerState == SCState::physics && isGrabbing() &&
        !IInGameCanvas::current()->IsUngrabButtonActive())
      SetUngrabButton(true);
  }
  lastCanGrabState = holding;
}

// Once any hand holds, the timer restarts for all of them, so a free hand can't at once retake its
// last object either. Listeners see the state already cleared but the joint still in place. The
// button is left to the next StepGrab.
void SPController::Ungrab(bool) {
  if (!isGrabbing()) return;
  const float now = engine::Time::time();
  for (auto& hand : grabLimbs) {
    bool held = hand.state == GrabLimbState::grab;
    hand.lastGrabTime = now;
    hand.state = GrabLimbState::none;
    if (held) NotifyUngrab(hand);
    if (auto* j = hand.connectionHJ.get()) DestroyJointNow(j);
    hand.connectionHJ.reset();
  }
}

// Unlike Ungrab, this also clears a joint left on a hand not marked as grabbing, and it leaves the
// timers of free hands alone.
void SPController::ClearGrab() {
  const float now = engine::Time::time();
  for (auto& hand : grabLimbs) {
    bool held = hand.state == GrabLimbState::grab || hand.connectionHJ;
    if (!held) continue;
    hand.lastGrabTime = now;
    hand.state = GrabLimbState::none;
    NotifyUngrab(hand);
    if (auto* j = hand.connectionHJ.get()) DestroyJointNow(j);
    hand.connectionHJ.reset();
  }
}

// The zipline joint belongs to the controller, not to a hand, so StepGrab wouldn't notice its end
// and the button is hidden here.
void SPController::UngrabZipline() {
  if (!IsPlayersRagdoll()) return;
  SController* c = owner();
  if (!c || !c->ziplineJoint) return;
  DestroyJointNow(c->ziplineJoint.get());
  c->ziplineJoint.reset();
  SetUngrabButton(false);
}

void SPController::SetBurning(bool enable) {
  for (auto& p : fireParticles)
    if (p) p->emissionEnabled = enable;
}

void SPController::EnableInterpolation(bool enable) {
  LimbsRbAction([enable](engine::Rigidbody* rb) {
    rb->interpolation = enable ? engine::RigidbodyInterpolation::Interpolate : engine::RigidbodyInterpolation::None;
  });
}

// Uses the sprite list gathered by InitializePhysics, so that must have run first.
void SPController::ShowAllGraphics(bool show) {
  OutfitItem::ShowSkeletonGraphics(allGraphics, currentModelEquipedItems, show);
}

// Passing the figure's own colliders with enable set would undo the self-collision setup.
void SPController::EnableCollisonWith(const std::vector<engine::Collider*>& colliders, bool enable) {
  std::vector<engine::Collider*> own;
  for (auto& l : physicsLimbs)
    if (l && l->col) own.push_back(l->col.get());
  PUtils::EnableCollision(own, colliders, enable);
}

engine::Routine SPController::AfterOneTick() {
  co_await engine::NextFrame();
  EnableInterpolation(true);
}

void SPController::InitalizeAfterOneTick() { StartCoroutine(AfterOneTick()); }

// Call this after moving limbs by code; otherwise the next physics step treats the jump as a fast
// move and may pull a limb back to a wall in between.
void SPController::ResetDontGoThroughThings() {
  for (auto& l : physicsLimbs)
    if (l)
      if (auto* d = l->GetComponent<DontGoThroughThings>()) d->ResetPosition();
}

void SPController::Describe(engine::Fields<SPController> f) {
  f("physicsLimbs", &SPController::physicsLimbs)("initializationSettings", &SPController::initializationSettings)(
      "runJumpForce", &SPController::runJumpForce)("jumpForce", &SPController::jumpForce)(
      "dismountJumpForce", &SPController::dismountJumpForce)("fireParticles", &SPController::fireParticles)(
      "torqueControllLimbs", &SPController::torqueControllLimbs)("groundTorque", &SPController::groundTorque)(
      "airTorque", &SPController::airTorque)("hangingTorque", &SPController::hangingTorque)(
      "stabilizationLimbs", &SPController::stabilizationLimbs)("stabilizationTorque",
                                                               &SPController::stabilizationTorque)(
      "groundedLayerMask", &SPController::groundedLayerMask)("grabLimbs", &SPController::grabLimbs)(
      "grabSettings", &SPController::grabSettings)("jointParamsState", &SPController::jointParamsState)(
      "paramsPresets", &SPController::paramsPresets);
}

// Gives a unit vector: 0 degrees points along +x, 90 straight up and 180 along -x.
engine::Vec3 SPController::Dir(float degrees) {
  const float r = degrees * engine::kDeg2Rad;
  return {std::cos(r), std::sin(r), 0};
}

// Replaces the velocity instead of adding to it, so all limbs leave together whatever their mass
// or earlier motion. The small random spin varies the tumble.
void SPController::Launch(const engine::Vec3& v) {
  const float step = engine::PhysicsWorld::Get().lastStep();
  LimbsRbAction([&](engine::Rigidbody* rb) {
    rb->isKinematic = false;
    // Switch now, so the velocities set below are the ones the next step starts from.
    if (rb->built()) rb->PushSettings(step);
    rb->set_velocity(v);
    rb->set_angularVelocity({0, 0, MRandom::Range(-1.0f, 1.0f)});
  });
}

// Snaps the ragdoll to the animated pose and frees it at rest. It must come before a launch, whose
// velocity it would otherwise wipe out.
void SPController::RunJumpAlignToAnimation(SController* c) {
  if (!c || !c->animationController || !c->activeAnimation) return;
  SUtilsPose::AlignPhysicsToAnimation(this, c->animationController.get(), c->activeAnimation->pToAConvertions, true);
  const float step = engine::PhysicsWorld::Get().lastStep();
  LimbsRbAction([&](engine::Rigidbody* rb) {
    rb->isKinematic = false;
    if (rb->built()) rb->PushSettings(step);
    rb->set_velocity({});
    rb->set_angularVelocity({});
  });
}

// The "force" is really a speed: angle 90, speedPercent 0.5 and runJumpForce 10 give (0, 5, 0).
void SPController::AddRunJumpForce(const RunJumpArgs& a) { Launch(Dir(a.jumpAngle) * (a.speedPercent * runJumpForce)); }

void SPController::AddJumpForce(const JumpArgs& a) { Launch(Dir(a.jumpAngle) * (jumpForce * a.jumpForceModifier)); }

// The modifier in the arguments is not applied to ladder jumps.
void SPController::AddLadderJumpForce(const JumpArgs& a) { Launch(Dir(a.jumpAngle) * jumpForce); }

// Sets only the velocity; unlike Launch, it neither makes the limbs dynamic nor touches their
// spin.
void SPController::AddLadderJumpForce(const engine::Vec3& ladderVelocity) {
  const engine::Vec3 v = ladderVelocity * 50.0f;
  LimbsRbAction([&](engine::Rigidbody* rb) { rb->set_velocity(v); });
}

// Angle 0, vehicle speed 6, vehicle force 4 and dismountJumpForce 5 give (10, 5, 0); the upward
// part is added whatever the angle.
void SPController::VehicleDismountJump(float angle, float vehicleVelocity, float vehicleDismountForce) {
  Launch(Dir(angle) * (vehicleVelocity + vehicleDismountForce) + engine::Vec3{0, dismountJumpForce, 0});
}
