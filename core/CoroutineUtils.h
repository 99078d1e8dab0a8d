#pragma once
// Host of time-spread routines that belong to no scene object. Placeholder
// until the delayed-action work lands: start-up already assigns inst.
#include "engine/Component.h"

class CoroutineUtils : public engine::Component {
 public:
  static inline CoroutineUtils* inst = nullptr;
};
