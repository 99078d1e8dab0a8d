// Tutorial levels played to their finish headless with their shipped win
// scripts, rendering off: the first level at the fixed step (boot, launch,
// two run stages, flights, the finish flag) and Jump and Grab at the game's
// own frame (jump stages, ladders, hand-overs). Reports simulated seconds
// per wall second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "support/ScriptedPlay.h"

namespace {

constexpr float kStep = 0.02f;          // one physics step per frame
constexpr float kFrame = 1.0f / 60.0f;  // the game's own headless frame

// `maxSeconds`: a run that has not won by then counts as lost.
void WholeRun(benchmark::State& state, const char* scene, const char* script, float frame, float maxSeconds) {
  engine::LogSetQuiet(true);
  double simulated = 0, wall = 0;
  int wins = 0, runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto play = testing_support::ScriptedPlay::Run(scene, script, frame, maxSeconds);
    if (!play.started) {
      state.SkipWithError(play.error.c_str());
      break;
    }
    wins += play.won;
    ++runs;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += play.frames * frame;
  }
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_seconds"] = runs ? simulated / runs : 0;
  state.counters["wins"] = wins;
  state.counters["runs"] = runs;
  engine::LogSetQuiet(false);
}

}  // namespace

BENCHMARK_CAPTURE(WholeRun, FirstSteps, "level_0", "tests/e2e/scripts/level_0_win.json", kStep, 40.0f)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WholeRun, JumpAndGrab, "level_20", "tests/e2e/scripts/level_20_win.json", kFrame, 80.0f)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
