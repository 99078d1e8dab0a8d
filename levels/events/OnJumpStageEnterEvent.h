#pragma once
#include "core/events/GameEvent.h"

// The loaded jump stage is entered.
class OnJumpStageEnterEvent : public GameEvent {};
