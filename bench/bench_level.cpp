// Levels played to their finish headless with their shipped win scripts,
// rendering off: the first level and Back Alley at the fixed step (boot,
// launch, run stages, flights, the enemies, the finish flag) and Jump and
// Grab at the game's own frame (jump stages, ladders, hand-overs). Reports
// simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "LevelRun.h"

namespace {

void BM_FirstLevelWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_0", "tests/e2e/scripts/level_0_win.json");
}

void BM_BackAlleyWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_4", "tests/e2e/scripts/level_4_win.json");
}

void BM_JumpAndGrabWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_20", "tests/e2e/scripts/level_20_win.json", 1.0f / 60.0f, 80.0f);
}

}  // namespace

BENCHMARK(BM_FirstLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackAlleyWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JumpAndGrabWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
