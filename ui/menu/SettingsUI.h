#pragma once
// The settings popup. Placeholder until the popup work lands.
#include "core/seams/IGameSystem.h"
#include "core/util/Log.h"
#include "engine/Component.h"

class SettingsUI : public engine::Component, public IGameSystem {
 public:
  void Init() override {}
};
