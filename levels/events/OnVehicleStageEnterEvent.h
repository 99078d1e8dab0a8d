#pragma once
#include "core/events/GameEvent.h"

// The loaded vehicle stage is entered.
class OnVehicleStageEnterEvent : public GameEvent {};
