/*
 * Registers the component with the engine; its behaviour comes from GameController.
 */
#include "levels/KGameController.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(KGameController);
