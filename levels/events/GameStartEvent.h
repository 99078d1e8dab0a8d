#pragma once
#include "core/events/GameEvent.h"

// Raised when a level starts (once per scene load, after the level's lists are built).
class GameStartEvent : public GameEvent {};
