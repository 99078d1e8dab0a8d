#pragma once
// A named part of a vehicle that riders are jointed to.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

struct VehiclePart {
  std::string name;
  engine::Ref<engine::Object> part;
  static void Describe(engine::Fields<VehiclePart> f) { f("name", &VehiclePart::name)("part", &VehiclePart::part); }
};
