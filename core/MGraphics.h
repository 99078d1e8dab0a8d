#pragma once
// Placeholder until its own work lands: the start-up chain and the frame
// loop already call it in their fixed places.
#include "core/IGameSystem.h"
#include "engine/Component.h"

class MGraphics : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
  void Tick() override {}
};
