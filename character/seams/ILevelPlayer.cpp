/*
 * Keeps the level's player in one global that a world reset clears. The controller is searched for
 * from the player's object on each call, so no stale result is kept.
 */
#include "character/seams/ILevelPlayer.h"

#include "character/control/SController.h"
#include "engine/Object.h"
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

SController* ILevelPlayer::controller() {
  engine::Object* o = g_player ? g_player->PlayerObject() : nullptr;
  return o ? o->GetComponentInChildren<SController>() : nullptr;
}
