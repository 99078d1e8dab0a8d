/*
 * Registers MGameLoop as an engine component and defines nothing else.
 */
#include "core/MGameLoop.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MGameLoop);
