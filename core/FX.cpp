/*
 * Registers FX as an engine component and defines nothing else.
 */
#include "core/FX.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(FX);
