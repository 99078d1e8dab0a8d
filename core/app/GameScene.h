#pragma once
// A scene's name and whether it is a menu.
#include <string>

#include "engine/Asset.h"

class GameScene : public engine::Asset {
 public:
  std::string sceneName;
  bool isMenu = false;
  static void Describe(engine::Fields<GameScene> f) { f("sceneName", &GameScene::sceneName)("isMenu", &GameScene::isMenu); }
};
