/*
 * Declares a level controller whose counters are public and reachable through a static pointer,
 * set during initialisation and cleared on destruction.
 */
#pragma once
// The parkour level: counts the flags reached; decides no result.
#include <vector>

#include "engine/Ref.h"
#include "levels/game/GameController.h"
#include "levels/objects/GameFlag.h"

class PGameController : public GameController {
 public:
  static inline PGameController* instance = nullptr;

  std::vector<engine::Ref<GameFlag>> gameFlags;
  // Flags already counted, kept as plain pointers to recognise repeats; its size matches
  // activatedFlags.
  std::vector<GameFlag*> activatedFlagsQueue;
  int totalFlags = 0;
  int activatedFlags = 0;

  void InitGameController() override;
  void StartGame() override;
  void ActivateGameFlag(GameFlag* flag) override;
  GameType GetGameType() const override { return GameType::parkour; }

  void OnDestroy() override;

  static void Describe(engine::Fields<PGameController>) {}
};
