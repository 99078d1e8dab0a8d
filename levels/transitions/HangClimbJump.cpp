/*
 * Makes the jump edge known to the engine; its behaviour comes from HangClimbOntoStage.
 */
#include "levels/transitions/HangClimbJump.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(HangClimbJump);
