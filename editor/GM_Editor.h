#pragma once
// Placeholder until the editor game modes land.
#include "core/app/GameMode.h"

class GM_Editor : public GameMode {
 public:
  GM_Editor() { gameModeType = GameModeType::Editor; }
  void Init() override;
  void Tick() override {}
  void Stop() override;
};
