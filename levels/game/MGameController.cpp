/*
 * Runs a level by counting distinct flags and dead enemies against totals taken from the scene at
 * initialisation. Flag calls and enemy deaths raise the counters, refresh the on-screen stats and
 * then test for a win; a player death asks for a loss directly. Both ways meet in EndGameplay,
 * where the base class decides whether the end is accepted before the end screen is scheduled.
 */
#include "levels/game/MGameController.h"

#include <algorithm>

#include "core/routines/CoroutineManager.h"
#include "core/events/EventManager.h"
#include "core/util/Log.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "character/roles/EnemyDeathEvent.h"
#include "character/roles/OnPlayerDeathEvent.h"

TUMBLER_COMPONENT(MGameController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { MGameController::instance = nullptr; });
  return true;
}();
}  // namespace

void MGameController::InitGameController() {
  GameController::InitGameController();
  instance = this;
  // Held weakly by the bus: they go with this scene.
  EventManager* bus = EventManager::instance();
  bus->AddListener(EventManager::EventDelegate<EnemyDeathEvent>(this, &MGameController::OnEnemyDeath));
  bus->AddListener(EventManager::EventDelegate<OnPlayerDeathEvent>(this, &MGameController::OnPlayerDeath));
  activatedFlagsQueue.clear();
  killedEnemiesQueue.clear();
  gameFlags.clear();
  // The totals are fixed here, so a flag or enemy created later is not counted in them.
  for (GameFlag* f : engine::Object::FindObjectsOfType<GameFlag>()) gameFlags.emplace_back(f);
  totalFlags = static_cast<int>(gameFlags.size());
  activatedFlags = 0;
  enemies.clear();
  for (SEnemy* e : engine::Object::FindObjectsOfType<SEnemy>()) enemies.emplace_back(e);
  totalEnemies = static_cast<int>(enemies.size());
  killedEnemies = 0;
  mapIsConfigured = true;
  // Comes last because the counters and totals must already belong to this level.
  ILevelScreens::current()->UpdateStats();
}

void MGameController::StartGame() {
  GameController::StartGame();
  for (auto& e : enemies)
    if (SEnemy* enemy = e.get()) enemy->ConfigureEnemy();
}

void MGameController::OnEnemyDeath(const EnemyDeathEvent& e) {
  // An enemy reported dead twice counts once; the stored pointers serve only for comparison here.
  if (std::find(killedEnemiesQueue.begin(), killedEnemiesQueue.end(), e.enemy) == killedEnemiesQueue.end()) {
    killedEnemiesQueue.push_back(e.enemy);
    killedEnemies = static_cast<int>(killedEnemiesQueue.size());
    ILevelScreens::current()->UpdateStats();
  }
  CheckGameState();
}

void MGameController::ActivateGameFlag(GameFlag* flag) {
  Log::Info("Flag 4");
  const bool inGameplay = gameState == GameState::gameplay;
  const bool isNew = std::find(activatedFlagsQueue.begin(), activatedFlagsQueue.end(), flag) == activatedFlagsQueue.end();
  Log::Info(std::string(inGameplay ? "True" : "False") + " " + (isNew ? "True" : "False"));
  if (inGameplay && isNew) {
    activatedFlags += 1;
    activatedFlagsQueue.push_back(flag);
    ILevelScreens::current()->UpdateStats();
  }
  CheckGameState();
}

// With 3 flags and 2 enemies, 3 flags and 1 kill is not yet a win. A total of zero is met from the
// start, so a level without flags needs only the kills.
void MGameController::CheckGameState() {
  if (activatedFlags >= totalFlags && killedEnemies >= totalEnemies) EndGameplay(GameResult::win);
}

void MGameController::OnPlayerDeath(const OnPlayerDeathEvent&) { EndGameplay(GameResult::lose); }

bool MGameController::EndGameplay(GameResult result) {
  const bool ended = GameController::EndGameplay(result);
  // A refused end stops here, so it cannot schedule another end screen.
  if (!ended) return false;
  if (ILevelPlayer* p = ILevelPlayer::instance(); p && p->IsInShootMode()) {
    p->EndShootMode();
    if (SlowmotionManager* slow = SlowmotionManager::InstanceIfExist()) slow->StopSlowmotion();
  }
  SO_LevelInfo* info = levelInfo();
  // Without level info the shorter 1.5 second delay applies.
  const float delay = info && info->levelType == LevelType::killer ? KillerEndScreenDelay : EndScreenDelay;
  CoroutineManager::instance()->RunActionNonDeltaTime([] { ILevelScreens::current()->ShowGameplayEndScreen(); },
                                                     delay);
  return ended;
}

void MGameController::OnDestroy() {
  GameController::OnDestroy();
  // A newer controller may already hold the pointer, so only its own is cleared.
  if (instance == this) instance = nullptr;
}
