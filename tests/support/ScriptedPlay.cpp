/*
 * Boots a scene, starts an input script and steps frames until the level is won or the frame limit
 * is reached; a failed boot or script start returns early with the error text.
 */
#include "support/ScriptedPlay.h"

#include "engine/input/ScriptedInput.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"

namespace testing_support {

ScriptedPlay ScriptedPlay::Run(const std::string& scene, const std::string& script, float frameSeconds,
                               float maxSeconds) {
  ScriptedPlay r;
  GameFixture game(scene);
  if (!game.booted()) {
    r.error = game.bootError();
    return r;
  }
  if (!engine::ScriptedInput::StartFile(script)) {
    r.error = "no script " + script;
    return r;
  }
  r.started = true;
  // 10 s at 0.5 s a frame allow 20 frames.
  const int limit = static_cast<int>(maxSeconds / frameSeconds);
  // A missing controller counts as not won.
  auto won = [] {
    GameController* gc = GameController::instance;
    return gc && gc->gameResult == GameResult::win;
  };
  while (r.frames < limit && !won()) {
    game.Step(1, frameSeconds);
    ++r.frames;
  }
  r.won = won();
  engine::ScriptedInput::Stop();
  game.Shutdown();
  return r;
}

}  // namespace testing_support
