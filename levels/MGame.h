#pragma once
// The running-level manager. Placeholder until the running-level work lands.
#include "core/IGameSystem.h"
#include "core/Log.h"
#include "engine/Component.h"

class MGame : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
  void ActivateRoot(bool /*value*/) {}
  void LaunchGameInCurrentScene() {}
  void ActivateGameCanvas(bool /*value*/) {}
};
