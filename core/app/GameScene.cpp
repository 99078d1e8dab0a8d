/*
 * Registers GameScene as an engine asset; its fields are described in the header.
 */
#include "core/app/GameScene.h"

TUMBLER_ASSET(GameScene);
