/*
 * Registers the manager as a component; its methods have empty bodies.
 */
#include "levels/MGame.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MGame);
