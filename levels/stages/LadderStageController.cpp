#include "levels/stages/LadderStageController.h"

#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(LadderStageController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { LadderStageController::instance = nullptr; });
  return true;
}();
}  // namespace
