#pragma once
#include "core/GameEvent.h"

// The player left the ladder (jump, drop, hang or hand-over).
class OnLadderStagePassEvent : public GameEvent {};
