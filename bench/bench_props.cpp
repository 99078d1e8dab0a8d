// Skyline played to its finish headless with its win script at the fixed
// step, rendering off: the run stages and both flights with the gap's props
// moving (platform, blades, swing, piston), its map events and camera zone.
// Reports simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "LevelRun.h"

namespace {

void BM_SkylineWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_12", "tests/e2e/scripts/level_12_win.json");
}

}  // namespace

BENCHMARK(BM_SkylineWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
