// The first level played to its finish headless at the fixed step with its
// shipped win script, rendering off: boot, launch, two run stages, flights,
// the finish flag. Reports simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "LevelRun.h"

namespace {

void BM_FirstLevelWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_0", "tests/e2e/scripts/level_0_win.json");
}

}  // namespace

BENCHMARK(BM_FirstLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
