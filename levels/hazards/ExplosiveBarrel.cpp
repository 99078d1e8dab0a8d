/*
 * Registers the barrel and its operations; its behaviour comes from Explosive.
 */
#include "levels/hazards/ExplosiveBarrel.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(ExplosiveBarrel);
TUMBLER_OPERATIONS(ExplosiveBarrel);
