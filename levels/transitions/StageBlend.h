#pragma once
// The blend every stage entry and hand-over ends with: the player's ragdoll
// eases into its animated pose (the IK blend), then the entry goes on.
#include <functional>

class SController;

class StageBlend {
 public:
  // Over `seconds` of scaled time, then `done`; a figure without a blend
  // goes on at once (logged).
  static void IntoAnimation(SController* controller, float seconds, std::function<void()> done);
};
