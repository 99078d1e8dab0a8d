/*
 * Rebuilds the flag list and counters when the level is initialised, and shows them once it
 * starts. After that each new flag raises the count and refreshes the stats, with no test for a
 * win.
 */
#include "levels/game/PGameController.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/World.h"
#include "levels/seams/ILevelScreens.h"

TUMBLER_COMPONENT(PGameController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { PGameController::instance = nullptr; });
  return true;
}();
}  // namespace

void PGameController::InitGameController() {
  GameController::InitGameController();
  instance = this;
  activatedFlagsQueue.clear();
  gameFlags.clear();
  for (GameFlag* f : engine::Object::FindObjectsOfType<GameFlag>()) gameFlags.emplace_back(f);
  totalFlags = static_cast<int>(gameFlags.size());
  activatedFlags = 0;
}

void PGameController::StartGame() {
  GameController::StartGame();
  ILevelScreens::current()->UpdateStats();
}

void PGameController::ActivateGameFlag(GameFlag* flag) {
  if (gameState != GameState::gameplay) return;
  // Touching the same flag again changes nothing: flags A, B, A give a count of 2.
  if (std::find(activatedFlagsQueue.begin(), activatedFlagsQueue.end(), flag) != activatedFlagsQueue.end()) return;
  activatedFlags += 1;
  activatedFlagsQueue.push_back(flag);
  ILevelScreens::current()->UpdateStats();
}

void PGameController::OnDestroy() {
  GameController::OnDestroy();
  // Leaves the pointer alone if another controller has taken it over.
  if (instance == this) instance = nullptr;
}
