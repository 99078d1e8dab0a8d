#pragma once
#include "engine/Component.h"

// Component base of the created-on-demand singletons.
class InternalComponent : public engine::Component {
 public:
  virtual void Init() = 0;
};
