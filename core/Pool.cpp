/*
 * Registers Pool as an engine asset and defines nothing else.
 */
#include "core/Pool.h"

#include "engine/Registry.h"

TUMBLER_ASSET(Pool);
