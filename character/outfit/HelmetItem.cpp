/*
 * Registers the head piece, which inherits placement and has no sub-pieces.
 */
#include "character/outfit/HelmetItem.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(HelmetItem);
