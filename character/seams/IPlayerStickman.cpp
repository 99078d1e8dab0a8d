/*
 * Keeps the registered player role in one global, cleared by a world reset. IsPlayers asks that
 * role for its controller each time, and a null controller never matches.
 */
#include "character/seams/IPlayerStickman.h"

#include "engine/World.h"

namespace {
IPlayerStickman* g_player = nullptr;
const bool g_hooked = [] {
  engine::World::OnReset([] { g_player = nullptr; });
  return true;
}();
}  // namespace

IPlayerStickman* IPlayerStickman::current() { return g_player; }
void IPlayerStickman::Register(IPlayerStickman* p) { g_player = p; }
void IPlayerStickman::Unregister(IPlayerStickman* p) {
  if (g_player == p) g_player = nullptr;
}
bool IPlayerStickman::IsPlayers(const SController* c) { return c && g_player && g_player->GetController() == c; }
