#pragma once
// Joint stiffness presets, weakest to strongest.
#include <string>

enum class JointsParamsState : int {
  weak_2_joint = 0,
  weak_1_joint = 1,
  weak_0_joint = 2,
  default_joint = 3,
  strong_0_joint = 4,
  strong_1_joint = 5,
  strong_2_joint = 6,
};

// The enum value's own name ("weak_2_joint" ...), "" for a value outside the list.
std::string JointsParamsStateName(JointsParamsState s);
// A stored number as a preset: values outside 0..6 are clamped into it.
JointsParamsState JointsParamsStateFromInt(int value);
