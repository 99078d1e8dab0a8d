/*
 * Switches the running level on and off as a game mode by driving MGame; Stop hides the canvas
 * before the root, the reverse of Init.
 */
#include "levels/game/GM_Game.h"

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "levels/game/MGame.h"

TUMBLER_COMPONENT(GM_Game);

namespace {
MGame* TheMGame() {
  // Null before Game exists or when its mGame is another type.
  return Game::inst ? dynamic_cast<MGame*>(Game::inst->mGame.get()) : nullptr;
}
}  // namespace

void GM_Game::Init() {
  Log::Info("GM_Game Init!");
  MGame* m = TheMGame();
  if (!m) {
    Log::Error("GM_Game: no MGame");
    return;
  }
  m->ActivateRoot(true);
  m->LaunchGameInCurrentScene();
  m->ActivateGameCanvas(true);
}

void GM_Game::Stop() {
  if (MGame* m = TheMGame()) {
    m->ActivateGameCanvas(false);
    m->ActivateRoot(false);
  }
  Log::Info("GM_Game Stop!");
}
