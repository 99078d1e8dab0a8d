/*
 * Deploys the jetpack, parachute or hook for a stickman and charges one use for it. Each
 * activation first checks the remaining uses and what it needs, then creates the item, and calls
 * Spent only after that has worked, so a failed attempt costs nothing. Jetpack and parachute are
 * instantiated from templates and remembered in lastDeployed_, while the hook is a standing
 * controller to which length changes and the ungrab button are passed on.
 */
#include "levels/equipment/SpecialEquipmentHolder.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/seams/IInGameCanvas.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtilsPose.h"
#include "core/effects/EffectsManager.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "levels/LevelController.h"
#include "levels/equipment/HookController.h"
#include "levels/equipment/JetpackController.h"

TUMBLER_COMPONENT(SpecialEquipmentHolder);

namespace {
// Finds a limb by its exact name; null without a ragdoll or a match.
engine::Transform* RagdollLimb(SPController* p, const char* name) {
  if (!p) return nullptr;
  for (auto& l : p->physicsLimbs)
    if (l && l->limbName == name) return l->transform();
  return nullptr;
}
}  // namespace

// Without a level the count is -1, which fails the check in each activation, so nothing can be
// deployed.
int SpecialEquipmentHolder::UsesOf(const char* name) {
  LevelController* lc = LevelController::instance;
  return lc ? lc->GetUsesCount(name) : -1;
}

void SpecialEquipmentHolder::Spent(const char* name, bool soft) {
  lastEquipedItemTime_ = engine::Time::time();
  // The use is counted before the canvas refreshes its display of uses.
  if (LevelController* lc = LevelController::instance) lc->CountSpecialEquipmentUse(name, 1);
  IInGameCanvas::current()->UpdateUsesCount();
  EffectsManager::Vibrate(soft ? engine::HapticPreset::SoftImpact : engine::HapticPreset::MediumImpact);
}

bool SpecialEquipmentHolder::ActivateJetpack() {
  SPController* p = physicsController.get();
  SController* c = controller.get();
  // A ragdoll already holding something is refused, because equipping makes the hands grab.
  if (UsesOf("jetpack") < 1 || !p || !c || p->isGrabbing() || !jetpackTemplate) return false;
  // Only the spawn pose comes from this limb; the weld made on equipping goes to spine1.
  engine::Transform* spine = RagdollLimb(p, "spine0");
  if (!spine) return false;
  engine::Object* o = engine::Object::Instantiate(jetpackTemplate.get(), spine->position(), spine->rotation());
  JetpackController* jet = o ? o->GetComponentInChildren<JetpackController>() : nullptr;
  if (!jet) {
    // A template without the controller is discarded again, and no use is charged.
    if (o) engine::Object::Destroy(o);
    return false;
  }
  if (SAController* a = animationController.get()) {
    // The animation is matched to the ragdoll's current pose before the idle stunt starts, and the
    // root takes over the spine's rotation less a quarter turn.
    if (SActiveAnimation* act = c->activeAnimation.get())
      SUtilsPose::AlignAnimationToPhysics(p, a, act->pToAConvertions);
    engine::Transform* animSpine =
        !a->animationLimbs.empty() && a->animationLimbs[0] ? a->animationLimbs[0]->GetTransform() : nullptr;
    if (animSpine) a->rootTransform()->set_rotation(animSpine->rotation() * engine::Quat::Euler(0, 0, -90));
    c->PlayStuntHard("jetpack_idle_0");
    engine::Ref<SAController> anim = a;
    // The root's borrowed rotation is temporary and returns to identity after a delay of 1,
    // provided the animation controller still exists.
    MCFuncExt::Wait(
        this,
        [anim] {
          if (SAController* s = anim.get()) s->rootTransform()->set_rotation(engine::Quat::identity());
        },
        1);
  }
  jet->EquipOnStickmanController(c);
  lastDeployed_ = o;
  Spent("jetpack", true);
  return true;
}

bool SpecialEquipmentHolder::ActivateParachute() {
  SPController* p = physicsController.get();
  if (UsesOf("parachute") <= 0 || !p || p->isGrabbing() || !parachuteTemplate) return false;
  engine::Object* o =
      engine::Object::Instantiate(parachuteTemplate.get(), p->GetMiddleGrabPoint(), engine::Quat::identity());
  if (!o) return false;
  // The new colliders must be in the world before the hands look for them.
  engine::Physics::SyncTransforms();
  // Grabbing comes after the spawn at the hands' middle point, so that the handle is there to be
  // found.
  p->StepGrab();
  lastDeployed_ = o;
  Spent("parachute", true);
  return true;
}

bool SpecialEquipmentHolder::ActivateHook() {
  HookController* h = hookController.get();
  if (UsesOf("hook") <= 0 || !h) return false;
  // CreateRope reports whether a rope came about; on false no use is spent and lastDeployed_ keeps
  // the previous item.
  if (!h->CreateRope()) return false;
  // The hook spawns no object here, so the reference is cleared rather than left on an earlier
  // item.
  lastDeployed_.reset();
  Spent("hook", false);
  return true;
}

bool SpecialEquipmentHolder::hookGrabActived() const {
  const HookController* h = hookController.get();
  return h && h->grabActived;
}

void SpecialEquipmentHolder::ChangeHookLength(int direction) {
  // Reeling is passed on only while the hook's grab is active; otherwise the request is dropped.
  if (HookController* h = hookController.get(); h && h->grabActived) h->ChangeHookLength(direction);
}

void SpecialEquipmentHolder::OnUngrabPressed() {
  // Passed on without checking the grab, leaving it to the hook to decide whether the rope lets
  // go.
  if (HookController* h = hookController.get()) h->OnPlayerUngrab();
}
