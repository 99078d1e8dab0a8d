#include "ui/menu/SettingsUI.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(SettingsUI);
