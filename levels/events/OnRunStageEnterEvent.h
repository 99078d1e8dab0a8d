#pragma once
#include "core/events/GameEvent.h"

// The loaded run stage is entered.
class OnRunStageEnterEvent : public GameEvent {};
