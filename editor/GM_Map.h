#pragma once
// Placeholder until the editor game modes land.
#include "core/app/GameMode.h"

class GM_Map : public GameMode {
 public:
  GM_Map() { gameModeType = GameModeType::Map; }
  void Init() override;
  void Tick() override {}
  void Stop() override;
};
