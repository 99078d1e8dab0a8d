#include "character/skeleton/SALerp.h"

#include <algorithm>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SUtilsPose.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IKChain2D.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(SALerp);

namespace {
// The limbs `IKBlend` turns directly; the others are left to the chains. Its `startRot` is indexed
// by place in this list, not by limb: slot 3 holds limb 10, rleg3.
constexpr int kIKLimbs[] = {0, 1, 2, 10, 13, 3};  // spine0, spine1, spine2, rleg3, lleg3, head

// Moves the temporary skeleton's root so that its hips travel from where the
// ragdoll's were to the live animation's hips. (Our animated root stands on
// the ground between the feet, not at the hips, so the root itself is not
// the point to blend.)
void MoveRoot(SAController* tmp, SAController* anim, const engine::Vec3& startHips, float a) {
  if (tmp->animationLimbs.empty() || anim->animationLimbs.empty() || !tmp->animationLimbs[0] ||
      !anim->animationLimbs[0])
    return;
  engine::Vec3 want = engine::Vec3::Lerp(startHips, anim->animationLimbs[0]->GetTransform()->position(), a);
  engine::Vec3 now = tmp->animationLimbs[0]->GetTransform()->position();
  // The root moves by the distance the hips are off. With the root at x 1.5, hips at 2 and wanted
  // at 3, the root goes to 2.5. The gap is measured afresh on each call, so no error builds up.
  tmp->transform()->set_position(tmp->transform()->position() + (want - now));
}

// Kinematic bodies are not moved by forces or gravity, so physics does not pull the limbs away
// from the pose the blend gives them.
void MakeKinematic(SPController* phys) {
  if (phys) phys->LimbsRbAction([](engine::Rigidbody* rb) { rb->isKinematic = true; });
}
}  // namespace

void SALerp::Describe(engine::Fields<SALerp> f) {
  f("target", &SALerp::target)("stickmanAnimationSkeletonTemplate", &SALerp::stickmanAnimationSkeletonTemplate)(
      "defaultLerpSettings", &SALerp::defaultLerpSettings);
}

void SALerp::LerpPhysicsToAnimation(SController* c, std::function<void()> callback, SLerpSettings s) {
  Begin(c, std::move(callback), s, false);
}

void SALerp::LerpPhysicsToAnimationIK(SController* c, std::function<void()> callback, SLerpSettings s) {
  Begin(c, std::move(callback), s, true);
}

void SALerp::Begin(SController* c, std::function<void()> callback, const SLerpSettings& s, bool ik) {
  // Returning here leaves a running blend and its callback untouched; the callback passed in is
  // dropped without being run.
  if (!c) return;
  // A new blend replaces a running one: its skeleton goes, its callback never runs.
  if (lerpRoutine.running()) StopCoroutine(lerpRoutine);
  lerpRoutine = {};
  DropTemporary();
  cachedLerpPhysicsToAnimationCallback = std::move(callback);
  target = c;
  // Must be set before the routine starts: a blend that fails at once reaches `Finish` inside
  // `StartCoroutine`, and setting the state afterwards would overwrite the animation state.
  c->controllerState = SCState::p_to_a;
  float time = s.IsEmpty() ? defaultLerpSettings.lerpTime : s.lerpTime;
  auto handle = StartCoroutine(ik ? IKBlend(time) : PlainBlend(time));
  // A blend that finished within its first frame has already cleared the handle.
  if (handle.running()) lerpRoutine = handle;
}

SAController* SALerp::MakeTemporary(bool hideGraphics) {
  SController* c = target.get();
  if (!c || !c->physicsController || !stickmanAnimationSkeletonTemplate) return nullptr;
  SPController* phys = c->physicsController.get();
  engine::Vec3 at = phys->physicsLimbs.empty() || !phys->physicsLimbs[0]
                        ? c->transform()->position()
                        : phys->physicsLimbs[0]->GetTransform()->position();
  engine::Object* o = engine::Object::Instantiate(stickmanAnimationSkeletonTemplate.get(), at, engine::Quat::identity());
  if (!o) return nullptr;
  o->name = "SALerpSkeleton";
  auto* a = o->GetComponent<SAController>();
  if (!a) {
    // `temp_` does not hold this object yet, so `DropTemporary` could not remove it later.
    engine::Object::Destroy(o);
    return nullptr;
  }
  // The blend poses it by hand.
  if (auto* animator = a->anim.get()) animator->set_enabled(false);
  if (a->ikController) a->ikController->ActivateIK(false, SOrientation::none);
  a->Initialize();
  if (hideGraphics) a->ShowAllGraphics(false);
  temp_ = a;
  return a;
}

void SALerp::DropTemporary() {
  if (auto* t = temp_.get()) engine::Object::Destroy(t->gameObject());
  temp_.reset();
}

void SALerp::Finish() {
  DropTemporary();
  SController* c = target.get();
  if (c) {
    MakeKinematic(c->physicsController.get());
    c->controllerState = SCState::animation;
  }
  lerpRoutine = {};
  // The callback is moved out and the handle cleared before the call, so a callback that starts a
  // new blend does not have its handle or its callback wiped by this one.
  auto cb = std::move(cachedLerpPhysicsToAnimationCallback);
  cachedLerpPhysicsToAnimationCallback = nullptr;
  if (cb) cb();
}

// Blends the world rotation of each limb from its ragdoll pose to the live one, with the hips
// moved alongside. The raw pointers taken here are used across frames, so the controller, ragdoll
// and live skeleton must outlive the blend.
engine::Routine SALerp::PlainBlend(float lerpTime) {
  SController* c = target.get();
  SAController* tmp = MakeTemporary(true);
  if (!c || !tmp || !c->physicsController || !c->animationController || !c->activeAnimation) {
    Log::Error("SALerp: blend without a complete stickman or skeleton template");
    Finish();
    co_return;
  }
  SPController* phys = c->physicsController.get();
  SAController* anim = c->animationController.get();
  const auto& conv = c->activeAnimation->pToAConvertions;
  // Has to come before the start values are read, since they are to describe the ragdoll's pose
  // and not the template's.
  SUtilsPose::AlignAnimationToPhysics(phys, tmp, conv);
  engine::Vec3 startRoot =
      tmp->animationLimbs.empty() || !tmp->animationLimbs[0] ? engine::Vec3{} : tmp->animationLimbs[0]->GetTransform()->position();
  const size_t n = std::min(tmp->animationLimbs.size(), anim->animationLimbs.size());
  std::vector<engine::Quat> startRot(n);
  for (size_t i = 0; i < n; ++i)
    if (tmp->animationLimbs[i]) startRot[i] = tmp->animationLimbs[i]->GetTransform()->rotation();
  MakeKinematic(phys);
  float t = 0;
  do {
    // Time advances before the first pose. With a length of 0.25 and frames of 0.1, t runs 0.4,
    // 0.8, 1.2, and the third pass is the last. A length of zero or less adds 2, which gives a
    // single pass.
    t += lerpTime > 0 ? engine::Time::deltaTime() / lerpTime : 2.0f;
    // Without a curve the weight is t itself. The clamp is needed because t passes 1 on the last
    // step and a curve may overshoot.
    float a = std::clamp(defaultLerpSettings.lerpCurve.length() ? defaultLerpSettings.lerpCurve.Evaluate(t) : t, 0.0f,
                         1.0f);
    MoveRoot(tmp, anim, startRoot, a);
    for (size_t i = 0; i < n; ++i) {
      SAnimationLimb* tl = tmp->animationLimbs[i].get();
      SAnimationLimb* al = anim->animationLimbs[i].get();
      if (!tl || !al) continue;
      // The goal is read again on each pass, so the blend follows an animation that keeps playing;
      // the start stays fixed.
      tl->GetTransform()->set_rotation(engine::Quat::Slerp(startRot[i], al->GetTransform()->rotation(), a));
    }
    SUtilsPose::AlignPhysicsToAnimation(phys, tmp, conv, true, true);
    co_await engine::NextFrame();
  } while (t <= 1);
  Finish();
}

// Like `PlainBlend`, but arms and legs follow moving IK targets, and only the limbs in `kIKLimbs`
// are turned directly.
engine::Routine SALerp::IKBlend(float lerpTime) {
  SController* c = target.get();
  SAController* tmp = MakeTemporary(false);
  if (!c || !tmp || !c->physicsController || !c->animationController || !c->activeAnimation) {
    Log::Error("SALerp: blend without a complete stickman or skeleton template");
    Finish();
    co_return;
  }
  SPController* phys = c->physicsController.get();
  SAController* anim = c->animationController.get();
  const auto& conv = c->activeAnimation->pToAConvertions;
  SUtilsPose::AlignAnimationToPhysics(phys, tmp, conv);
  SAIKController* tik = tmp->ikController.get();
  SAIKController* gik = anim->ikController.get();
  // Targets are laid on the ragdoll's pose before `ActivateIK` solves; otherwise the limbs would
  // jump to wherever the template had its targets. The live skeleton's targets are laid on its own
  // limbs to serve as the goals.
  if (tik) tik->LoadIKUnitsDefaultPositions();
  if (gik) gik->LoadIKUnitsDefaultPositions();
  if (tik) tik->ActivateIK(true, c->currentInitSettings.orientation);
  std::vector<engine::Vec3> startIK;
  // A unit without a chain still adds an entry, which keeps `startIK[u]` in step with
  // `ikUnits[u]`.
  if (tik)
    for (auto& u : tik->ikUnits) startIK.push_back(u.ikChain ? u.ikChain->transform()->position() : engine::Vec3{});
  std::array<engine::Quat, 6> startRot{};
  for (int k = 0; k < 6; ++k) {
    size_t i = static_cast<size_t>(kIKLimbs[k]);
    if (i < tmp->animationLimbs.size() && tmp->animationLimbs[i])
      startRot[static_cast<size_t>(k)] = tmp->animationLimbs[i]->GetTransform()->rotation();
  }
  engine::Vec3 startRoot =
      tmp->animationLimbs.empty() || !tmp->animationLimbs[0] ? engine::Vec3{} : tmp->animationLimbs[0]->GetTransform()->position();
  MakeKinematic(phys);
  // Units are paired by index, not by name, so both skeletons must list them in the same order.
  auto moveTargets = [&](float a) {
    if (!tik || !gik) return;
    for (size_t u = 0; u < tik->ikUnits.size() && u < gik->ikUnits.size() && u < startIK.size(); ++u) {
      auto* tc = tik->ikUnits[u].ikChain.get();
      auto* gc = gik->ikUnits[u].ikChain.get();
      if (!tc || !gc) continue;
      tc->transform()->set_position(engine::Vec3::Lerp(startIK[u], gc->transform()->position(), a));
      tc->Solve();
    }
  };
  float t = 0;
  do {
    t += lerpTime > 0 ? engine::Time::deltaTime() / lerpTime : 2.0f;
    float a = std::clamp(defaultLerpSettings.lerpCurve.length() ? defaultLerpSettings.lerpCurve.Evaluate(t) : t, 0.0f,
                         1.0f);
    MoveRoot(tmp, anim, startRoot, a);
    for (int k = 0; k < 6; ++k) {
      size_t i = static_cast<size_t>(kIKLimbs[k]);
      if (i >= tmp->animationLimbs.size() || i >= anim->animationLimbs.size()) continue;
      SAnimationLimb* tl = tmp->animationLimbs[i].get();
      SAnimationLimb* al = anim->animationLimbs[i].get();
      if (!tl || !al) continue;
      tl->GetTransform()->set_rotation(
          engine::Quat::Slerp(startRot[static_cast<size_t>(k)], al->GetTransform()->rotation(), a));
    }
    // Solved after the root has moved, because that move carries the whole skeleton with it.
    moveTargets(a);
    SUtilsPose::AlignPhysicsToAnimation(phys, tmp, conv, true, true);
    co_await engine::NextFrame();
  } while (t <= 1);
  moveTargets(1);
  SUtilsPose::AlignPhysicsToAnimation(phys, tmp, conv, true, true);
  Finish();
}

// The copy is not kept in `temp_`, so the caller owns it and must destroy it. IK on the source
// stays off after the call.
SAController* SALerp::DuplicateAnimationController() {
  SController* c = target.get();
  if (!c || !c->animationController || !stickmanAnimationSkeletonTemplate) return nullptr;
  SAController* src = c->animationController.get();
  engine::Transform* at = src->rootTransform();
  engine::Object* o = engine::Object::Instantiate(stickmanAnimationSkeletonTemplate.get(), at->position(), at->rotation());
  auto* copy = o ? o->GetComponent<SAController>() : nullptr;
  if (!copy) return nullptr;
  if (src->ikController) src->ikController->ActivateIK(false, SOrientation::none);
  if (copy->ikController) copy->ikController->ActivateIK(false, SOrientation::none);
  SUtilsPose::AlignAnimatoinToAnimation(src, copy);
  return copy;
}

// Unlike `Finish`, this neither runs the callback nor changes `controllerState`.
void SALerp::OnDisable() {
  // Its routine ends with it; the temporary skeleton must not outlive the blend.
  DropTemporary();
  lerpRoutine = {};
}

// After an `OnDisable` the reference is already empty and this does nothing.
void SALerp::OnDestroy() { DropTemporary(); }
