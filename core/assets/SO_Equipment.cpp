/*
 * Registers SO_Equipment as an asset type with the engine's registry.
 */
#include "core/assets/SO_Equipment.h"

#include "engine/Registry.h"

TUMBLER_ASSET(SO_Equipment);
