/*
 * Registers KGameController as an engine component; it adds no behaviour here.
 */
#include "levels/game/KGameController.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(KGameController);
