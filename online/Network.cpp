#include "online/Network.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(Network);
