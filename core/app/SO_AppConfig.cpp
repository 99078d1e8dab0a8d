/*
 * Registers the fieldless SO_AppConfig as an engine component.
 */
#include "core/app/SO_AppConfig.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(SO_AppConfig);
