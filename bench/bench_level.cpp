// Levels played to their finish headless with their shipped win scripts,
// rendering off: the first level and Back Alley at the fixed step (boot,
// launch, run stages, flights, the enemies, the finish flag) and Jump and
// Grab at the game's own frame (jump stages, ladders, hand-overs); the first
// level also with its HUD, and with all its screens, detached, to weigh the
// level's screens. Reports simulated seconds per wall second. Also one frame
// of the in-level screens' layout and draw list.
#include <benchmark/benchmark.h>

#include "LevelRun.h"
#include "engine/Settings.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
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

// The same run on stand-in screens: HUD, in-game canvas and before-game
// panel taken off the hub, their calls ending at the stand-ins.
void BM_FirstLevelWholeRunStandInScreens(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_0", "tests/e2e/scripts/level_0_win.json", 0.02f, 40.0f, [] {
    CanvasController* hub = CanvasController::instance;
    if (!hub) return;
    if (auto* hud = hub->gameControllerCanvas.get()) hud->gameObject()->SetActive(false);
    hub->gameControllerCanvas = nullptr;
    if (auto* c = hub->inGameCanvas.get()) {
      c->Release();
      c->gameObject()->SetActive(false);
    }
    hub->inGameCanvas = nullptr;
    if (auto* p = hub->beforeGameCanvas.get()) p->gameObject()->SetActive(false);
    hub->beforeGameCanvas = nullptr;
  });
}

// One frame of the in-level screens as the player sees them in flight on
// Back Alley: the hub's layout and its draw list, with the in-game canvas,
// the HUD and the damage overlay shown.
void BM_LevelScreensFrame(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::GameFixture game("level_4");
  if (!game.booted()) return state.SkipWithError(game.bootError().c_str());
  game.Step(3);
  CanvasController* hub = CanvasController::instance;
  if (!hub || !hub->inGameCanvas) return state.SkipWithError("no hub");
  hub->HideBeforeGameGroup();
  hub->ActivateRunStageCanvas(false);  // the flight's screens
  hub->inGameCanvas->AddBloodScreen(1);
  game.Step(30);
  auto* canvas = hub->gameObject()->GetComponent<engine::Canvas>();
  engine::DrawList list;
  engine::RenderView view;
  view.width = 540;
  view.height = 960;
  for (auto _ : state) {
    list.Clear();
    canvas->Layout(540, 960);
    canvas->Emit(list, view);
    benchmark::DoNotOptimize(list.vertices.size());
  }
  state.counters["graphics"] = static_cast<double>(canvas->graphics().size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["batches"] = static_cast<double>(list.items.size());
  game.Shutdown();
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
BENCHMARK(BM_FirstLevelWholeRunStandInScreens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelScreensFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackAlleyWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarketRunWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JumpAndGrabWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
