#pragma once
#include "core/events/GameEvent.h"

// The player left the ladder (jump, drop, hang or hand-over).
class OnLadderStagePassEvent : public GameEvent {};
