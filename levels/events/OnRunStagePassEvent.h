#pragma once
#include "core/events/GameEvent.h"

// The run stage's jump happened.
class OnRunStagePassEvent : public GameEvent {
 public:
  float runSpeedPercent = 0;     // 0..1
  float jumpDirectionAngle = 0;  // degrees
  bool jumpPerformed = false;    // false when the jump button forced it
};
