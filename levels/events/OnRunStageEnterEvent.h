#pragma once
#include "core/GameEvent.h"

// The loaded run stage is entered.
class OnRunStageEnterEvent : public GameEvent {};
