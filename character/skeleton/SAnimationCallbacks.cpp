/*
 * Routes clip events, matched by exact name, to handlers that may be unset. `OnMessage` returns
 * true for a known name even when no handler is there to run.
 */
#include "character/skeleton/SAnimationCallbacks.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(SAnimationCallbacks);

void SAnimationCallbacks::JumpFinalAnimationEvent() {
  if (onJumpFinal) onJumpFinal();
}

void SAnimationCallbacks::OnHangToRunAnimationCallback() {
  if (OnHangToRunAnimation) OnHangToRunAnimation();
}

bool SAnimationCallbacks::OnMessage(const std::string& method) {
  if (method == "JumpFinalAnimationEvent") {
    JumpFinalAnimationEvent();
    return true;
  }
  if (method == "OnHangToRunAnimationCallback") {
    OnHangToRunAnimationCallback();
    return true;
  }
  return false;
}
