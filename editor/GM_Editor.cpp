#include "editor/GM_Editor.h"

#include "core/util/Log.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(GM_Editor);

void GM_Editor::Init() { Log::Info("GM_Editor Init!"); }
void GM_Editor::Stop() { Log::Info("GM_Editor Stop!"); }
