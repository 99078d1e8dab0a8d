#include "ui/menu/MenuLevelsCanvas.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(MenuLevelsCanvas);
