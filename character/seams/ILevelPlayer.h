#pragma once
// The running level's view of its player: set up at spawn, told about stage
// entries and in-game restarts, asked about shoot mode. The player role
// implements it.
#include "character/roles/PlayerCustomConfiguration.h"

class SController;
namespace engine {
class Object;
class Component;
}  // namespace engine

class ILevelPlayer {
 public:
  virtual ~ILevelPlayer() = default;
  virtual void ConfigurePlayer(const PlayerCustomConfiguration& config) = 0;
  virtual void InitializePlayer() = 0;
  virtual void OnInGameRestart() = 0;
  // `stage` is the stage component being entered.
  virtual void OnEnterStage(const engine::Component* stage) = 0;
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
