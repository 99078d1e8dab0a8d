/*
 * A game mode that tags itself as Menu on construction and drives the canvas it references.
 */
#pragma once
#include "core/app/GameMode.h"
#include "engine/Ref.h"

class MainMenuCanvas;

class GM_Menu : public GameMode {
 public:
  engine::Ref<MainMenuCanvas> mainMenuCanvas;
  GM_Menu() { gameModeType = GameModeType::Menu; }
  void Init() override;
  void Stop() override;
  static void Describe(engine::Fields<GM_Menu> f);
};
