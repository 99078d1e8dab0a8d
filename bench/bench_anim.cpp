// Animator plus four IK chains per stickman, 20 stickmen, one frame each
// iteration; the figure reported is per stickman per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/skeleton/SAController.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/AnimationSystem.h"

namespace {

// Measures the animation system alone on twenty stickmen that idle, run or do a stunt. One full
// world frame comes first, outside the timing; the loop then calls the system's update directly,
// so physics and the other frame work stay out of the figure. The three benchmarks differ only in
// the word they pass in.
void RunFrames(benchmark::State& state, const char* what) {
  engine::LogSetQuiet(true);
  engine::World world;
  const int count = 20;
  std::vector<SAController*> figures;
  for (int i = 0; i < count; ++i) {
    auto* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("Stickman"));
    o->transform()->set_position({i * 2.0f, 0, 0});
    auto* a = o->GetComponentInChildren<SAController>();
    a->PlayRunIdleAnimation();
    // The run argument climbs from 0.5 for the first figure to 0.88 for the twentieth, so they
    // don't all get the same value.
    if (std::string(what) == "run") a->PlayRunAnimation(0.5f + 0.02f * i);
    else if (std::string(what) == "stunt") a->PlayStunt("stunt_flip_0");
    figures.push_back(a);
  }
  auto* system = engine::AnimationSystem::Current();
  world.Frame(1.0f / 60);
  for (auto _ : state) {
    // No world frame runs in the loop, so the frame time is set by hand before each update.
    engine::Time::state().delta = 1.0f / 60;
    system->AfterUpdate();
  }
  // Inverted rate: elapsed time over iterations times 20, so 100 iterations in 0.2 s give 100
  // microseconds.
  state.counters["per_stickman"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
  state.counters["chains"] = static_cast<double>(system->chainCount());
  engine::LogSetQuiet(false);
}

void BM_AnimIdleWithIK(benchmark::State& s) { RunFrames(s, "idle"); }
void BM_AnimRunWithIK(benchmark::State& s) { RunFrames(s, "run"); }
void BM_AnimStuntNoIK(benchmark::State& s) { RunFrames(s, "stunt"); }

}  // namespace

BENCHMARK(BM_AnimIdleWithIK)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimRunWithIK)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimStuntNoIK)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
