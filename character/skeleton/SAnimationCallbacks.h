#pragma once
// Receives the events authored in the stickman's clips (they arrive by name
// through OnMessage from the animator on the same object).
#include <functional>
#include <string>

#include "engine/Component.h"

class SController;

class SAnimationCallbacks : public engine::Component {
 public:
  // The owning controller; it wires its jump launch into onJumpFinal.
  SController* controller = nullptr;
  std::function<void()> onJumpFinal;
  // Set by the hang transitions; raised when the hang-to-run clip ends.
  std::function<void()> OnHangToRunAnimation;

  // End of the take-off clip: the controller's PerformJumpCallback.
  void JumpFinalAnimationEvent();
  void OnHangToRunAnimationCallback();

  bool OnMessage(const std::string& method) override;
};
