/*
 * Registers MGameLoop as an engine component; its events are header statics.
 */
#include "core/events/MGameLoop.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MGameLoop);
