#pragma once
// Which vehicle and seating to spawn, and where.
#include <string>

#include "engine/Math.h"

struct VehicleSpawnArgs {
  std::string vehicleName;
  std::string compositionName;
  engine::Vec3 spawnPosition;
};
