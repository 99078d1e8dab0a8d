/*
 * Registers MGraphics as an engine component and defines nothing else.
 */
#include "core/MGraphics.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MGraphics);
