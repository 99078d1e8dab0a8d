#pragma once
// The running level's view of its player: set up at spawn, told about stage
// entries and in-game restarts, asked about shoot mode. A component on the
// player template implements it (LevelPlayer until the player role exists).
#include "levels/game/PlayerCustomConfiguration.h"

class StageController;
class SController;
namespace engine {
class Object;
}

class ILevelPlayer {
 public:
  virtual ~ILevelPlayer() = default;
  virtual void ConfigurePlayer(const PlayerCustomConfiguration& config) = 0;
  virtual void InitializePlayer() = 0;
  virtual void OnInGameRestart() = 0;
  virtual void OnEnterStage(StageController* stage) = 0;
  virtual bool IsInShootMode() const = 0;
  virtual void EndShootMode() = 0;
  virtual engine::Object* PlayerObject() const = 0;

  // The player of the level being played; null before one is spawned.
  static ILevelPlayer* instance();
  static void set_instance(ILevelPlayer* player);
  // The stickman controller of that player (on its object or below); null
  // without a player.
  static SController* controller();
};
