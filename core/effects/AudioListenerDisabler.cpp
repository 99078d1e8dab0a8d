/*
 * Disables the audio listener found on its own object if a CameraFollow exists at Start; a camera
 * created later changes nothing.
 */
#include "core/effects/AudioListenerDisabler.h"

#include "core/camera/CameraFollow.h"
#include "engine/Registry.h"

void AudioListenerDisabler::Start() {
  audioListener = GetComponent<engine::AudioListener>();
  if (audioListener && CameraFollow::hasInstanceSafe()) audioListener->set_enabled(false);
}

TUMBLER_COMPONENT(AudioListenerDisabler);
