#pragma once
#include "core/events/GameEvent.h"

// The loaded ladder stage is entered.
class OnLadderStageEnterEvent : public GameEvent {};
