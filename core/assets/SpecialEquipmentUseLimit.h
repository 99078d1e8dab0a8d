#pragma once
#include <string>

#include "engine/Reflect.h"

// How often a level lets the player use one special device.
struct SpecialEquipmentUseLimit {
  std::string equipmentName;
  int startUseCount = 0;
  int useCount = 0;

  static void Describe(engine::Fields<SpecialEquipmentUseLimit> f) {
    f("equipmentName", &SpecialEquipmentUseLimit::equipmentName)(
        "startUseCount", &SpecialEquipmentUseLimit::startUseCount)("useCount", &SpecialEquipmentUseLimit::useCount);
  }
};
