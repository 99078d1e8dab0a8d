#pragma once
#include "core/GameEvent.h"

class ILevelPlayer;

// The player died.
class OnPlayerDeathEvent : public GameEvent {
 public:
  ILevelPlayer* player = nullptr;
};
