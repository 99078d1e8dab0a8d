/*
 * Switches a temporary camera view on and off as the player's torso crosses a zone. Both callbacks
 * go through Counts, which depends on the load time stamped in Awake.
 */
#include "levels/wiring/CameraTrigger.h"

#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/SPlayer.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "levels/LevelController.h"
#include "levels/objects/LevelCamera.h"

TUMBLER_COMPONENT(CameraTrigger);

void CameraTrigger::Awake() { loadedAt_ = engine::Time::unscaledTime(); }

bool CameraTrigger::Counts(engine::Collider* other) const {
  if (!other) return false;
  // A zone loaded at 12.0 ignores crossings until 12.5, on the unscaled clock.
  if (engine::Time::unscaledTime() < loadedAt_ + QuietTime) return false;
  if (LevelController* lc = LevelController::instance)
    if (engine::Time::time() < lc->inGameRestartTime + QuietTime) return false;
  engine::Object* o = other->gameObject();
  SPhysicsLimb* limb = o->GetComponentInParent<SPhysicsLimb>();
  // Testing one limb keeps a stray arm or leg from starting or ending the view.
  return limb && limb->limbName == "spine0" && o->GetComponentInParent<SPlayer>() != nullptr;
}

void CameraTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!Counts(other)) return;
  CameraFollow* cam = LevelCamera::Camera();
  if (!cam) return;
  cam->StopTempFollow();
  cam->TempFollow(view);
}

void CameraTrigger::OnTriggerExit(engine::Collider* other) {
  if (Counts(other)) LevelCamera::Stop();
}
