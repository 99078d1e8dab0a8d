// One frame of a stickman climbing a ladder against the same stickman
// idling on it, in the same run.
#include <benchmark/benchmark.h>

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

// Arg 0: the figure idles on a tall ladder; arg 1: it climbs up and down it.
void BM_LadderFrame(benchmark::State& state) {
  engine::LogSetQuiet(true);
  const bool climbing = state.range(0) == 1;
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
  UIButton* up = canvas->forwardClimbButton.get();
  UIButton* down = canvas->backClimbButton.get();
  UIButton* held = nullptr;
  for (auto _ : state) {
    if (climbing) {
      // Up to near the top, down to near the bottom, and so on.
      const float share = ladder->ClimbShare();
      UIButton* want = held ? held : up;
      if (share > 0.9f) want = down;
      else if (share < 0.1f) want = up;
      if (want != held) {
        if (held) Hold(held, false);
        game.Step(1, kFrame);
        Hold(want, true);
        held = want;
      }
    }
    game.Step(1, kFrame);
  }
  if (held) Hold(held, false);
  state.counters["climbed"] = ladder->ladderClimbProgress;
  engine::LogSetQuiet(false);
}

}  // namespace

BENCHMARK(BM_LadderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
