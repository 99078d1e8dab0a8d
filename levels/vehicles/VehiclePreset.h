#pragma once
// A vehicle of the catalogue: its object template and its seatings.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/vehicles/VehicleComposition.h"

struct VehiclePreset {
  std::string vehicleName;
  engine::Ref<engine::Object> vehicle;
  std::vector<VehicleComposition> vehicleCompositions;
  static void Describe(engine::Fields<VehiclePreset> f) {
    f("vehicleName", &VehiclePreset::vehicleName)("vehicle", &VehiclePreset::vehicle)(
        "vehicleCompositions", &VehiclePreset::vehicleCompositions);
  }
};
