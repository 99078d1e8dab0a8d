/*
 * Registers SO_WorldInfo as an asset type with the engine's registry.
 */
#include "core/assets/SO_WorldInfo.h"

#include "engine/Registry.h"

TUMBLER_ASSET(SO_WorldInfo);
