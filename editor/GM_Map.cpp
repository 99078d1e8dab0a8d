#include "editor/GM_Map.h"

#include "core/util/Log.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(GM_Map);

void GM_Map::Init() { Log::Info("GM_Map Init!"); }
void GM_Map::Stop() { Log::Info("GM_Map Stop!"); }
