/*
 * Registers MAssets as an engine asset and defines nothing else.
 */
#include "core/MAssets.h"

#include "engine/Registry.h"

TUMBLER_ASSET(MAssets);
