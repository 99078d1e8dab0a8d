#pragma once
// A level played to its finish headless with a shipped script, one frame of
// `frame` seconds at a time (the fixed step by default), rendering off, for
// the whole-run benchmarks: reports simulated
// seconds per wall second (boot and shutdown included, and of the play
// alone), the boot's milliseconds, the seconds a run took and how many runs won.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/input/ScriptedInput.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"

namespace bench_support {

// `maxSeconds`: a run that has not won by then counts as lost.
// `afterBoot` (may be empty) runs once the game has booted, before the script starts.
inline void PlayLevelRuns(benchmark::State& state, const std::string& scene, const std::string& script,
                          float frame = 0.02f, float maxSeconds = 40.0f,
                          const std::function<void()>& afterBoot = nullptr) {
  engine::LogSetQuiet(true);
  double simulated = 0;
  double wall = 0, boot = 0, play = 0;
  int wins = 0, runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    testing_support::GameFixture game(scene);
    if (!game.booted()) {
      state.SkipWithError(game.bootError().c_str());
      break;
    }
    if (afterBoot) afterBoot();
    if (!engine::ScriptedInput::StartFile(script)) {
      state.SkipWithError("no win script");
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    boot += std::chrono::duration<double>(t1 - t0).count();
    int frames = 0;
    const int limit = static_cast<int>(maxSeconds / frame);
    while (frames < limit) {
      game.Step(1, frame);
      ++frames;
      GameController* gc = GameController::instance;
      if (gc && gc->gameResult == GameResult::win) break;
    }
    play += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    GameController* gc = GameController::instance;
    if (gc && gc->gameResult == GameResult::win) ++wins;
    ++runs;
    engine::ScriptedInput::Stop();
    game.Shutdown();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames * frame;
  }
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["play_sim_per_wall"] = play > 0 ? simulated / play : 0;
  state.counters["boot_ms"] = runs ? 1000 * boot / runs : 0;
  state.counters["sim_seconds"] = runs ? simulated / runs : 0;
  state.counters["wins"] = wins;
  state.counters["runs"] = runs;
  engine::LogSetQuiet(false);
}

}  // namespace bench_support
