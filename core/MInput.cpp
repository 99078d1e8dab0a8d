/*
 * Registers MInput as an engine component and defines nothing else.
 */
#include "core/MInput.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MInput);
