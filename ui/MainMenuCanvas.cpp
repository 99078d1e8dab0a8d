/*
 * Registers MainMenuCanvas as an engine component and does nothing else.
 */
#include "ui/MainMenuCanvas.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MainMenuCanvas);
