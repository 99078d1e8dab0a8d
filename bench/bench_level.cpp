// Levels played to their finish headless at the fixed step with their
// shipped win scripts, rendering off: boot, launch, run stages, flights, the
// enemies and the finish flag. Reports simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "engine/input/ScriptedInput.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"

namespace {

constexpr float kStep = 0.02f;          // one physics step per frame
constexpr float kMaxSeconds = 40.0f;    // a run that has not won by then counts as lost

void WholeRun(benchmark::State& state, const char* scene, const char* script) {
  engine::LogSetQuiet(true);
  double simulated = 0;
  double wall = 0;
  int wins = 0, runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    testing_support::GameFixture game(scene);
    if (!game.booted()) {
      state.SkipWithError(game.bootError().c_str());
      break;
    }
    if (!engine::ScriptedInput::StartFile(script)) {
      state.SkipWithError("no win script");
      break;
    }
    int frames = 0;
    const int limit = static_cast<int>(kMaxSeconds / kStep);
    while (frames < limit) {
      game.Step(1, kStep);
      ++frames;
      GameController* gc = GameController::instance;
      if (gc && gc->gameResult == GameResult::win) break;
    }
    GameController* gc = GameController::instance;
    if (gc && gc->gameResult == GameResult::win) ++wins;
    ++runs;
    engine::ScriptedInput::Stop();
    game.Shutdown();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += frames * kStep;
  }
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_seconds"] = runs ? simulated / runs : 0;
  state.counters["wins"] = wins;
  state.counters["runs"] = runs;
  engine::LogSetQuiet(false);
}

void BM_FirstLevelWholeRun(benchmark::State& s) { WholeRun(s, "level_0", "tests/e2e/scripts/level_0_win.json"); }
void BM_BackAlleyWholeRun(benchmark::State& s) { WholeRun(s, "level_4", "tests/e2e/scripts/level_4_win.json"); }

}  // namespace

BENCHMARK(BM_BackAlleyWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
