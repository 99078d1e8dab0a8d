#include "levels/stages/VehicleStageController.h"

#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(VehicleStageController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { VehicleStageController::instance = nullptr; });
  return true;
}();
}  // namespace
