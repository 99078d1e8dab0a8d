#include "levels/stages/RunStageController.h"

#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(RunStageController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { RunStageController::instance = nullptr; });
  return true;
}();
}  // namespace
