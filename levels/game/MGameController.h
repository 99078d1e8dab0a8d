#pragma once
// The campaign level: won when every flag is reached and every enemy killed,
// lost when the player dies.
#include <vector>

#include "engine/Ref.h"
#include "levels/game/GameController.h"
#include "character/roles/SEnemy.h"
#include "levels/objects/GameFlag.h"

class EnemyDeathEvent;
class OnPlayerDeathEvent;

class MGameController : public GameController {
 public:
  // End screen delay after the result, real seconds.
  static constexpr float KillerEndScreenDelay = 4.0f;
  static constexpr float EndScreenDelay = 1.5f;

  static inline MGameController* instance = nullptr;

  std::vector<engine::Ref<GameFlag>> gameFlags;
  std::vector<GameFlag*> activatedFlagsQueue;
  std::vector<engine::Ref<SEnemy>> enemies;
  std::vector<SEnemy*> killedEnemiesQueue;
  int totalEnemies = 0;
  int killedEnemies = 0;
  int totalFlags = 0;
  int activatedFlags = 0;

  void InitGameController() override;
  void StartGame() override;
  bool EndGameplay(GameResult result) override;
  void ActivateGameFlag(GameFlag* flag) override;
  GameType GetGameType() const override { return GameType::campaign; }
  std::type_index GetGameControllerType() const override { return typeid(MGameController); }

  void OnEnemyDeath(const EnemyDeathEvent& e);
  void OnPlayerDeath(const OnPlayerDeathEvent& e);
  void CheckGameState();

  void OnDestroy() override;

  static void Describe(engine::Fields<MGameController>) {}
};
