#pragma once
#include "core/GameEvent.h"

// The loaded ladder stage is entered.
class OnLadderStageEnterEvent : public GameEvent {};
