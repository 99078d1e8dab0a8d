/*
 * Registers the marker component, so that templates can carry it.
 */
#include "levels/equipment/Equipment.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(Equipment);
