#pragma once
// The map editor scene's mode: starts the editor and ticks it.
#include "core/app/GameMode.h"
#include "engine/Ref.h"

class MapEditor;

class GM_Editor : public GameMode {
 public:
  GM_Editor() { gameModeType = GameModeType::Editor; }
  engine::Ref<MapEditor> editor;

  void Init() override;
  void Tick() override;
  void Stop() override;

  static void Describe(engine::Fields<GM_Editor> f);
};
