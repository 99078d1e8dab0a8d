#include "ui/menu/MainMenuCanvas.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MainMenuCanvas);
