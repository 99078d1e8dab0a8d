#pragma once
#include "core/events/GameEvent.h"

// The vehicle stage reached its end line or the player dismounted.
class OnVehicleStagePassEvent : public GameEvent {};
