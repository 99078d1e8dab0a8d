#pragma once
// Level set-up applied to the player when the level starts: code 0 gives
// the player's hands the level's grab mask.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

class GameStartEvent;

class PlayerCustomSetup : public engine::Component {
 public:
  int playerGrabMask = 0;
  int setupCodeID = 0;

  void Awake() override;
  void OnGameStart(const GameStartEvent& e);
  void SetPlayerGrabMask();

  static void Describe(engine::Fields<PlayerCustomSetup> f) {
    f("playerGrabMask", &PlayerCustomSetup::playerGrabMask)("setupCodeID", &PlayerCustomSetup::setupCodeID);
  }
  static void Operations(engine::SceneOperations<PlayerCustomSetup> o) {
    o("SetPlayerGrabMask", &PlayerCustomSetup::SetPlayerGrabMask);
  }
};
