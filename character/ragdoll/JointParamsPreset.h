#pragma once
// One stiffness preset: entry i is for the limb at table index i.
#include <string>
#include <vector>

#include "character/ragdoll/JointParams.h"
#include "engine/Reflect.h"

struct JointParamsPreset {
  std::string presetName;  // a JointsParamsState name
  std::vector<JointParams> jointParams;
  static void Describe(engine::Fields<JointParamsPreset> f) {
    f("presetName", &JointParamsPreset::presetName)("jointParams", &JointParamsPreset::jointParams);
  }
};
