#pragma once
// In the development environment, Escape closes the one registered handler.
#include "core/input/ICloseEventHandler.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class KeyEventHandler : public engine::Component {
 public:
  static inline engine::Ref<KeyEventHandler> _instance;
  engine::Ref<ICloseEventHandler> currentCloseHandler;

  // The live handler, created (and kept across scene loads) when there is none.
  static KeyEventHandler* instance();
  void SetCloseEventHandler(ICloseEventHandler* handler) { currentCloseHandler = handler; }

  void Update() override;
};
