#include "levels/stages/JumpStageController.h"

#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(JumpStageController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { JumpStageController::instance = nullptr; });
  return true;
}();
}  // namespace
