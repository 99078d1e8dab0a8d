#pragma once
// The level menu. Placeholder until the level-select work lands.
#include "core/seams/IGameSystem.h"
#include "core/util/Log.h"
#include "engine/Component.h"

class MenuLevelsCanvas : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
};
