#pragma once
// The running-level manager on the persistent game object: shows the in-game
// root, boots the level of the active scene and switches the game canvas.
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class MGame : public engine::Component, public IGameSystem {
 public:
  // Values the remote configuration may override; these are its defaults.
  struct RemoteConfig {
    bool forceInternetToGetMoney = false;
    int passedLevelsToAskReview = 15;
  };

  static inline MGame* inst = nullptr;
  // Read through MGame::remote(): the defaults while no game object exists.
  RemoteConfig remoteConfig;
  static const RemoteConfig& remote() {
    static const RemoteConfig defaults;
    return inst ? inst->remoteConfig : defaults;
  }

  engine::Ref<engine::Object> root;
  bool isRecordMode = false;

  void Init() override;
  void ActivateRoot(bool value);
  // Finds the scene's level, game and map controllers and starts the level;
  // StartGame follows one frame later.
  void LaunchGameInCurrentScene();
  void ActivateGameCanvas(bool value);

  void OnDestroy() override;

  static void Describe(engine::Fields<MGame> f) { f("root", &MGame::root)("isRecordMode", &MGame::isRecordMode); }
};
