#pragma once
// One scene's mode: Init when its scene becomes active, Tick per frame,
// FixedTick per physics step, Stop before the next scene load.
#include "core/app/GameModeType.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

class GameMode : public engine::Component {
 public:
  GameModeType gameModeType = GameModeType::None;

  virtual void Init() {}
  virtual void Tick() {}
  virtual void FixedTick() {}
  virtual void Stop() {}

  static void Describe(engine::Fields<GameMode> f) { f("gameModeType", &GameMode::gameModeType); }
};
