#pragma once
// The modal dialog. Placeholder until the dialog work lands: start-up already assigns instance.
#include "core/IGameSystem.h"
#include "core/Log.h"
#include "engine/Component.h"

class DialogWindow : public engine::Component, public IGameSystem {
 public:
  static inline DialogWindow* instance = nullptr;
  void Init() override { instance = this; }
};
