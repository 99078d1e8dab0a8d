/*
 * Carries a pointer to the player, null until the sender sets it.
 */
#pragma once
#include "core/events/GameEvent.h"

class SPlayer;

// The player died.
class OnPlayerDeathEvent : public GameEvent {
 public:
  SPlayer* player = nullptr;
};
