/*
 * Registers MenuLevelsCanvas as an engine component and does nothing else.
 */
#include "ui/MenuLevelsCanvas.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MenuLevelsCanvas);
