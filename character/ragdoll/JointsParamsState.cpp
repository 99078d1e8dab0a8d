/*
 * Converts stiffness presets to names and stored numbers to presets. SPController::SetJointParams
 * finds its preset by comparing these names with presetName, so the two spellings must match
 * exactly.
 */
#include "character/ragdoll/JointsParamsState.h"

#include <algorithm>

std::string JointsParamsStateName(JointsParamsState s) {
  switch (s) {
    case JointsParamsState::weak_2_joint: return "weak_2_joint";
    case JointsParamsState::weak_1_joint: return "weak_1_joint";
    case JointsParamsState::weak_0_joint: return "weak_0_joint";
    case JointsParamsState::default_joint: return "default_joint";
    case JointsParamsState::strong_0_joint: return "strong_0_joint";
    case JointsParamsState::strong_1_joint: return "strong_1_joint";
    case JointsParamsState::strong_2_joint: return "strong_2_joint";
  }
  return "";
}

JointsParamsState JointsParamsStateFromInt(int value) {
  // For example, -3 becomes weak_2_joint and 9 becomes strong_2_joint.
  return static_cast<JointsParamsState>(std::clamp(value, 0, 6));
}
