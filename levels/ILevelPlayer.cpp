/*
 * Holds one non-owning pointer to the current player and clears it when the World resets.
 */
#include "levels/ILevelPlayer.h"

#include "engine/World.h"

namespace {
ILevelPlayer* g_player = nullptr;
const bool g_resetHook = [] {
  engine::World::OnReset([] { g_player = nullptr; });
  return true;
}();
}  // namespace

ILevelPlayer* ILevelPlayer::instance() { return g_player; }
void ILevelPlayer::set_instance(ILevelPlayer* player) { g_player = player; }
