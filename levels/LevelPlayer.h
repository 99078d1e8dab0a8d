#pragma once
// The level role of the player's stickman until the full player role takes
// over: keeps the level's configuration, sets the stickman up as the
// player's, counts restarts and stage entries, and passes stage entries and
// shoot mode on to the stickman's controller.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/seams/ILevelPlayer.h"

class LevelPlayer : public engine::Component, public ILevelPlayer {
 public:
  PlayerCustomConfiguration playerCustomConfiguration;
  int inGameRestarts = 0;
  int stageEntries = 0;
  StageController* lastEnteredStage = nullptr;
  bool initialized = false;

  void ConfigurePlayer(const PlayerCustomConfiguration& config) override { playerCustomConfiguration = config; }
  // Sets the stickman up as the player's (owner Player, facing right).
  void InitializePlayer() override;
  void OnInGameRestart() override { ++inGameRestarts; }
  // Forwarded to the stickman's controller when the template has one.
  void OnEnterStage(StageController* stage) override;
  // Read from and ended on the stickman's controller, when there is one.
  bool IsInShootMode() const override;
  void EndShootMode() override;
  engine::Object* PlayerObject() const override { return gameObject(); }
  void OnDestroy() override {
    if (ILevelPlayer::instance() == this) ILevelPlayer::set_instance(nullptr);
  }

  static void Describe(engine::Fields<LevelPlayer>) {}
};
