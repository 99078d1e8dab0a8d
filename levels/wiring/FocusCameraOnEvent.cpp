/*
 * Forwards a focus request to the level camera, passing followSettings on start, and does nothing
 * when there is no camera.
 */
#include "levels/wiring/FocusCameraOnEvent.h"

#include "engine/Registry.h"
#include "levels/objects/LevelCamera.h"

TUMBLER_COMPONENT(FocusCameraOnEvent);
TUMBLER_OPERATIONS(FocusCameraOnEvent);

void FocusCameraOnEvent::ActivateTempFocus(bool focus) {
  CameraFollow* cam = LevelCamera::Camera();
  if (!cam) return;
  if (focus) cam->TempFollow(followSettings);
  else cam->StopTempFollow();
}
