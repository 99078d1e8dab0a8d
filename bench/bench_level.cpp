// Levels played to their finish headless with their shipped win scripts,
// rendering off: the first level and Back Alley at the fixed step (boot,
// launch, run stages, flights, the enemies, the finish flag) and Jump and
// Grab at the game's own frame (jump stages, ladders, hand-overs); the first
// level also with its HUD detached, to weigh the level's screens. Reports
// simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "LevelRun.h"
#include "ui/hub/CanvasController.h"

namespace {

void BM_FirstLevelWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_0", "tests/e2e/scripts/level_0_win.json");
}

// The same run with the HUD taken off the hub: its calls end at the stand-in.
void BM_FirstLevelWholeRunStandInHud(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_0", "tests/e2e/scripts/level_0_win.json", 0.02f, 40.0f, [] {
    if (CanvasController* hub = CanvasController::instance) {
      if (auto* hud = hub->gameControllerCanvas.get()) hud->gameObject()->SetActive(false);
      hub->gameControllerCanvas = nullptr;
    }
  });
}

void BM_BackAlleyWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_4", "tests/e2e/scripts/level_4_win.json");
}

void BM_MarketRunWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_5", "tests/e2e/scripts/level_5_win.json");
}

void BM_JumpAndGrabWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_20", "tests/e2e/scripts/level_20_win.json", 1.0f / 60.0f, 80.0f);
}

}  // namespace

BENCHMARK(BM_FirstLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstLevelWholeRunStandInHud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BackAlleyWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarketRunWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JumpAndGrabWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
