/*
 * Registers GameMode as an engine component; its empty hooks are in the header.
 */
#include "core/app/GameMode.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(GameMode);
