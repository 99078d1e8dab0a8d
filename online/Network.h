#pragma once
// The master-server client. Placeholder until its own work lands: start-up and the frame loop already call it.
#include "core/IGameSystem.h"
#include "core/Log.h"
#include "engine/Component.h"

class Network : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
  void Tick() override {}
  void Stop() override {}
};
