#pragma once
#include "core/GameEvent.h"

// The loaded jump stage is entered.
class OnJumpStageEnterEvent : public GameEvent {};
