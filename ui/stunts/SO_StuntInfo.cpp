/*
 * Registers the stunt asset type; its code is in the header.
 */
#include "ui/stunts/SO_StuntInfo.h"

#include "engine/Asset.h"

TUMBLER_ASSET(SO_StuntInfo);
