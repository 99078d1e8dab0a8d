#pragma once
#include "core/GameEvent.h"

// The loaded vehicle stage is entered.
class OnVehicleStageEnterEvent : public GameEvent {};
