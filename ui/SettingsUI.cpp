/*
 * Registers SettingsUI as an engine component; its Init is empty.
 */
#include "ui/SettingsUI.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(SettingsUI);
