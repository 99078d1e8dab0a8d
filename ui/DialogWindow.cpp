/*
 * Registers DialogWindow as an engine component; its behaviour is inline in the class.
 */
#include "ui/DialogWindow.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(DialogWindow);
