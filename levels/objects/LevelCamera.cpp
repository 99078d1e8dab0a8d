/*
 * Passes temporary follows to the CameraFollow instance and finds the player's spine as a target;
 * with no camera, Follow and Stop do nothing.
 */
#include "levels/objects/LevelCamera.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/SPlayer.h"
#include "core/camera/CameraFollow.h"

// The check comes first, so inst() is called only when an instance exists.
CameraFollow* LevelCamera::Camera() { return CameraFollow::hasInstanceSafe() ? CameraFollow::inst() : nullptr; }

void LevelCamera::Follow(engine::Transform* target, float in, float hold, float out, float size, engine::Vec3 offset) {
  CameraFollow* cam = Camera();
  if (!cam) return;
  TempFollowSettings s;
  s.target = target;
  s.delayBeforeFollow = 0;
  s.inTransitionTime = in;
  s.followTime = hold;
  s.outTransitionTime = out;
  s.targetCamSize = size;
  s.offset = offset;
  cam->TempFollow(s);
}

void LevelCamera::Stop() {
  if (CameraFollow* cam = Camera()) cam->StopTempFollow();
}

// Player, controller, ragdoll or limb may each be missing; the first null carries through to the
// result.
engine::Transform* LevelCamera::PlayerSpine() {
  SPlayer* p = SPlayer::instance;
  SController* c = p ? p->controller.get() : nullptr;
  SPController* rag = c ? c->physicsController.get() : nullptr;
  ISLimb* limb = rag ? rag->FindLimb("spine0") : nullptr;
  return limb ? limb->GetTransform() : nullptr;
}
