/*
 * Applies the component macro to MO_Simple, whose behaviour comes from MapObject.
 */
#include "editor/map/MO_Simple.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MO_Simple);
