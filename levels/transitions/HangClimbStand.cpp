/*
 * Registers HangClimbStand with the engine; its behaviour comes from the HangClimbOntoStage base.
 */
#include "levels/transitions/HangClimbStand.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(HangClimbStand);
