/*
 * Registers GameMode as an engine component and defines nothing else.
 */
#include "core/GameMode.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(GameMode);
