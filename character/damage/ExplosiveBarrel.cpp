/*
 * Registers the barrel and its scene operations; its behaviour is inherited from Explosive.
 */
#include "character/damage/ExplosiveBarrel.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(ExplosiveBarrel);
TUMBLER_OPERATIONS(ExplosiveBarrel);
