#include "levels/LevelPlayer.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(LevelPlayer);
