#pragma once
// Runs one level scene from start to result: lives, in-game restarts, the
// result and its bookkeeping, and the ways out (menu, restart, next level).
// Only the campaign variant decides a result.
#include <typeindex>

#include "core/assets/SO_LevelInfo.h"
#include "core/assets/SO_WorldInfo.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/game/GameResult.h"
#include "levels/game/GameState.h"
#include "levels/game/GameType.h"

class LevelController;
class MapController;
class GameFlag;

class GameController : public engine::Component {
 public:
  // How long stage-entry triggers ignore the player after a (re)start, real seconds.
  static constexpr float MapStagesTriggerDelay = 0.5f;

  static inline GameController* instance = nullptr;

  GameState gameState = GameState::before_gameplay;
  GameResult gameResult = GameResult::none;
  engine::Ref<LevelController> levelController;
  engine::Ref<MapController> mapController;
  int maxLifes = 0;
  int lifes = 0;
  bool isAbleToRestart = true;
  bool mapIsConfigured = false;
  bool isInitialized = false;
  float lastRestartRealTime = 0;
  float gameStartRealtime = 0;

  // The level record of the active scene; null when there is none.
  SO_LevelInfo* levelInfo() const;
  SO_WorldInfo* worldInfo() const;

  virtual void InitGameController();
  virtual void StartGame();
  virtual void StartGameplay();
  // True when the level ended now; false when it had already ended.
  virtual bool EndGameplay(GameResult result);
  virtual void EndGame() {}
  virtual void ActivateGameFlag(GameFlag* flag) { (void)flag; }
  void Update() override;
  virtual void GotoMenu();
  // False after the result; true otherwise, also when the restart is swallowed.
  virtual bool InGameRestart();
  virtual void NextLevel();
  virtual void RestartLevel();
  virtual GameType GetGameType() const { return GameType::none; }
  virtual std::type_index GetGameControllerType() const { return typeid(GameController); }

  void StartGameController() { StartGame(); }
  // Lets the running slow motion be stopped and stops it; with endShootMode,
  // the player's shoot mode ends first.
  static void AllowAndStopSlowmotion(bool endShootMode);
  bool CanTriggerMapStages() const;

  void OnDestroy() override;

  static void Describe(engine::Fields<GameController>) {}

 private:
  static void ConnectStageLaunchHooks();
  static void ConnectRoleHooks();
  // Slow motion off and every pending delayed action dropped before a scene load.
  static void CleanUpBeforeLeaving(bool endShootMode);
  static void LoadBehindTransition(std::string sceneName, bool reload);
};
