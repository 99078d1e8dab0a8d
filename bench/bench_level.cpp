// A whole first level simulated headless at the fixed step: boot, launch,
// play, reach the finish. Reports simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "engine/Object.h"
#include "levels/GameController.h"
#include "levels/objects/GameFlag.h"
#include "support/GameFixture.h"

namespace {

constexpr float kStep = 0.02f;        // one physics step per frame
constexpr float kPlaySeconds = 20.0f; // simulated play before the finish

void BM_FirstLevelWholeRun(benchmark::State& state) {
  engine::LogSetQuiet(true);
  double simulated = 0;
  double wall = 0;
  int wins = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    testing_support::GameFixture game("level_0");
    if (!game.booted()) {
      state.SkipWithError(game.bootError().c_str());
      break;
    }
    game.Step(3, kStep);
    GameController* gc = GameController::instance;
    if (!gc) {
      state.SkipWithError("no game controller");
      break;
    }
    gc->StartGameplay();
    const int frames = static_cast<int>(kPlaySeconds / kStep);
    game.Step(frames, kStep);
    if (engine::Object* finish = engine::Object::Find("Finish")) finish->GetComponent<GameFlag>()->Activate();
    game.Step(static_cast<int>(1.6f / kStep), kStep);  // through the end-screen delay
    if (gc->gameResult == GameResult::win) ++wins;
    game.Shutdown();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += (frames + 3 + static_cast<int>(1.6f / kStep)) * kStep;
  }
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["wins"] = wins;
  engine::LogSetQuiet(false);
}

}  // namespace

BENCHMARK(BM_FirstLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
