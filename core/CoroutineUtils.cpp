/*
 * Registers CoroutineUtils as an engine component and defines nothing else.
 */
#include "core/CoroutineUtils.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(CoroutineUtils);
