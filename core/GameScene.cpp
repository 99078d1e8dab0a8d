/*
 * Registers GameScene as an engine asset and defines nothing else.
 */
#include "core/GameScene.h"

TUMBLER_ASSET(GameScene);
