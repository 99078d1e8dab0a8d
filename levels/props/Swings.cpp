/*
 * Switches the swing's pieces between kinematic and free, and restores the poses saved by Start on
 * a level reset. A separate operation changes how the level camera follows its target.
 */
#include "levels/props/Swings.h"

#include "core/camera/CameraFollow.h"
#include "levels/objects/LevelCamera.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "levels/props/PropBodies.h"

TUMBLER_COMPONENT(Swings);
TUMBLER_OPERATIONS(Swings);

void Swings::Start() {
  swingsPiecesInfo.clear();
  // An empty entry still gets a snapshot, which keeps both lists in step by index.
  for (auto& p : swingsPieces) swingsPiecesInfo.emplace_back(p ? p->transform() : nullptr);
}

void Swings::ActivateSwings(bool activate) {
  for (auto& p : swingsPieces) {
    if (p) p->isKinematic = !activate;
    onActivateEvent.Invoke();
  }
}

void Swings::LevelReset() {
  for (size_t i = 0; i < swingsPieces.size(); ++i) {
    engine::Rigidbody* p = swingsPieces[i].get();
    if (!p) continue;
    p->isKinematic = true;
    if (i < swingsPiecesInfo.size()) PropBodies::PutBack(p, swingsPiecesInfo[i]);
  }
}

void Swings::ActivateCameraViewOnParkourLevel9() {
  // Keeps the camera's present target and offset and passes new values for the rest.
  CameraFollow* cam = LevelCamera::Camera();
  if (!cam) return;
  LevelCamera::Follow(cam->target(), 2, 5, 2, 20, cam->followOffset);
}
