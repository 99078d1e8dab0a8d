#pragma once
#include "core/GameEvent.h"

// The vehicle stage reached its end line or the player dismounted.
class OnVehicleStagePassEvent : public GameEvent {};
