/*
 * Registers VelmorUtilsInstance as an engine component and defines nothing else.
 */
#include "core/VelmorUtilsInstance.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(VelmorUtilsInstance);
