/*
 * Fills the map data from a search of the scene, clearing each list first so that a repeated
 * Initialize replaces the entries instead of doubling them.
 */
#include "levels/MapController.h"

#include "character/roles/SEnemy.h"
#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(MapController);

namespace {
// The constant exists to run this lambda at program start, which registers the reset.
const bool g_resetHook = [] {
  engine::World::OnReset([] { MapController::instance = nullptr; });
  return true;
}();
}  // namespace

void MapController::Initialize() {
  auto& d = initMapConfigurationData;
  d.enemies.clear();
  for (SEnemy* e : engine::Object::FindObjectsOfType<SEnemy>()) d.enemies.emplace_back(e);
  d.flags.clear();
  for (GameFlag* f : engine::Object::FindObjectsOfType<GameFlag>()) d.flags.emplace_back(f);
  d.stageControllers.clear();
  for (StageController* s : engine::Object::FindObjectsOfType<StageController>()) d.stageControllers.emplace_back(s);
}

void MapController::OnDestroy() {
  if (instance == this) instance = nullptr;
}
