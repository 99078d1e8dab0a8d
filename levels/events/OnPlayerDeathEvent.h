/*
 * Carries the dead player to listeners through the event manager.
 */
#pragma once
#include "core/events/GameEvent.h"

class ILevelPlayer;

// The player died.
class OnPlayerDeathEvent : public GameEvent {
 public:
  ILevelPlayer* player = nullptr;
};
