// One frame of a stickman climbing a ladder against the same stickman
// idling on it, measured in turns in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "levels/LevelController.h"
#include "levels/stages/LadderStageController.h"
#include "support/GameFixture.h"
#include "support/StageInLevel.h"
#include "ui/hub/CanvasController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the game's own headless frame

// The mouse held on one of the ladder's climb buttons, or let go.
void Hold(UIButton* b, bool held) {
  engine::Vec3 c[4];
  b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  engine::Input::FeedMouseButton(0, held, {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
}

// The figure on a tall ladder, in turns: a stretch idling, then a stretch
// climbing with the mouse held on a climb button (up, or down once near the
// top), each timed frame by frame in the same run; the first frames after a
// switch are left out. Reports both frame times and their ratio.
void BM_LadderClimbAgainstIdle(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::GameFixture game("level_0");
  game.Step(4, kFrame);
  auto* ladder = testing_support::AddStageToLevel<LadderStageController>("LevelObjects/LadderStage", {6, 0, 0}, "Tall");
  LadderStageCanvas* canvas = CanvasController::instance ? CanvasController::instance->ladderStageCanvas.get() : nullptr;
  if (!ladder || !canvas) {
    state.SkipWithError("no ladder or ladder controls");
    return;
  }
  ladder->ConfigureLadder(60);
  LevelController::instance->InitializeStage(ladder);
  game.Step(100, kFrame);
  constexpr int kSettle = 5, kTimed = 30;
  double idle = 0, climb = 0;
  long idleFrames = 0, climbFrames = 0;
  auto timed = [&](double& total, long& count) {
    for (int i = 0; i < kSettle; ++i) game.Step(1, kFrame);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimed; ++i) game.Step(1, kFrame);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    count += kTimed;
  };
  for (auto _ : state) {
    timed(idle, idleFrames);
    UIButton* b = ladder->ClimbShare() > 0.8f ? canvas->backClimbButton.get() : canvas->forwardClimbButton.get();
    Hold(b, true);
    timed(climb, climbFrames);
    Hold(b, false);
  }
  const double idleUs = idleFrames ? idle / idleFrames : 0, climbUs = climbFrames ? climb / climbFrames : 0;
  state.counters["idle_us"] = idleUs;
  state.counters["climb_us"] = climbUs;
  state.counters["climb_over_idle"] = idleUs > 0 ? climbUs / idleUs : 0;
  state.counters["climbed"] = ladder->ladderClimbProgress;
  engine::LogSetQuiet(false);
}

}  // namespace

BENCHMARK(BM_LadderClimbAgainstIdle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
