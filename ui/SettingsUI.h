#pragma once
// The settings popup. Placeholder until the popup work lands.
#include "core/IGameSystem.h"
#include "core/Log.h"
#include "engine/Component.h"

class SettingsUI : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
};
