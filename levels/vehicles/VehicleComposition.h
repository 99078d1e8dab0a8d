#pragma once
// A named seating of one vehicle: its riders in order, the first the player's.
#include <string>
#include <vector>

#include "engine/Reflect.h"
#include "levels/vehicles/VehicleRiderUnit.h"

struct VehicleComposition {
  std::string compositionName;
  std::vector<VehicleRiderUnit> units;
  static void Describe(engine::Fields<VehicleComposition> f) {
    f("compositionName", &VehicleComposition::compositionName)("units", &VehicleComposition::units);
  }
};
