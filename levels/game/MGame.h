#pragma once
// The running-level manager on the persistent game object: shows the in-game
// root, boots the level of the active scene and switches the game canvas.
#include "core/app/GameRemoteConfig.h"
#include "core/seams/IGameSystem.h"
#include "levels/seams/IStuntCatalogue.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class MGame : public engine::Component, public IGameSystem {
 public:
  static inline MGame* inst = nullptr;
  // The remote game settings in force: the defaults until a fetch applies.
  static inline GameRemoteConfig& remoteConfig = GameRemoteConfig::Shared();
  // The same record, for readers that want it read-only.
  static const GameRemoteConfig& remote() { return remoteConfig; }

  engine::Ref<engine::Object> root;
  // The stunt catalogue on this object; null when there is none.
  IStuntCatalogue* stuntManager = nullptr;
  bool isRecordMode = false;

  void Init() override;
  void ActivateRoot(bool value);
  // Finds the scene's level, game and map controllers and starts the level;
  // StartGame follows one frame later.
  void LaunchGameInCurrentScene();
  void ActivateGameCanvas(bool value);
  // After remote settings arrive: the new-year look follows the theme.
  static void OnRemoteConfigFetched();

  void OnDestroy() override;

  static void Describe(engine::Fields<MGame> f) { f("root", &MGame::root)("isRecordMode", &MGame::isRecordMode); }
};
