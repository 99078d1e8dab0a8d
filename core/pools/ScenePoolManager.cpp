/*
 * Registers the scene pool component; its logic is in the header.
 */
#include "core/pools/ScenePoolManager.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(ScenePoolManager);
