/*
 * The game mode for playing levels, tagged GameModeType::Game on construction.
 */
#pragma once
#include "core/app/GameMode.h"

class GM_Game : public GameMode {
 public:
  GM_Game() { gameModeType = GameModeType::Game; }
  void Init() override;
  void Stop() override;
};
