#pragma once
#include "core/events/GameEvent.h"

// The standing jump was performed.
class OnJumpStagePassEvent : public GameEvent {
 public:
  float jumpAngle = 0;  // degrees
};
