// Special equipment: the hook's wrap test against the bare sphere checks it
// makes, the parachute's lift against its bare rays, and the device levels
// played through with their scripts.
#include <benchmark/benchmark.h>

#include <chrono>

#include "LevelRun.h"
#include "character/control/SController.h"
#include "character/seams/ILevelPlayer.h"
#include "core/util/HingeJointUtils.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "levels/equipment/HookController.h"
#include "levels/equipment/ParachuteController.h"
#include "support/GameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec3;

// Compares the hook's and parachute's per-step work with the bare physics queries behind it, then
// times two whole levels played with those devices. The comparisons place their objects far from
// the booted level, time batches of 100 calls of each kind in turn with their own clock, and
// report the ratio and the microseconds per call. The level runs choose the device in the settings
// after boot and leave the rest to the shared level runner.
double Seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// A 20 m rope hanging among 200 boxes it never touches.
void BM_HookCheckBendingVsBareSphereChecks(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::GameFixture game("level_0");
  game.Step(4);
  HookController* hook = ILevelPlayer::controller()->gameObject()->GetComponent<HookController>();
  const Vec3 o{-500, 100, 0};
  const int ground = engine::Layers::NameToLayer("ground");
  for (int i = 0; i < 200; ++i) {
    engine::Object* b = engine::Object::Create("Box");
    b->layer = ground;
    // Ten rows of twenty boxes: x runs from 3 to 22 beside the rope, y from 0 down to -18. Boxes
    // are 0.5 wide, so the nearest face is 2.75 from the rope's line.
    b->transform()->set_position(o + Vec3{3.0f + static_cast<float>(i % 20), -static_cast<float>(i / 20) * 2.0f, 0});
    b->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 1};
  }
  engine::Object* base = engine::Object::Instantiate(hook->baseRopeAnchorTemplate.get(), o, engine::Quat::identity());
  engine::Object* handle =
      engine::Object::Instantiate(hook->hookHandleTemplate.get(), o + Vec3{0, -20, 0}, engine::Quat::identity());
  // The hook's state is put together by hand instead of firing it: one anchor, the handle 20 units
  // below, a joint between them and the matching rope direction. These must agree, as CheckBending
  // works on them.
  hook->anchors = {{base->GetComponent<engine::Rigidbody>(), base->transform(), 0}};
  hook->hookHandle = handle->GetComponent<engine::Rigidbody>();
  HingeJointSettings s = hook->hjs;
  s.connectedBody = hook->hookHandle;
  hook->hookConnection = HingeJointUtils::GetJoint(base->GetComponent<engine::Rigidbody>(), s);
  hook->lastRopeDirection = {0, -20, 0};
  // The objects were placed without a physics step, so their positions are pushed to the physics
  // world before any query.
  engine::Physics::SyncTransforms();
  double bending = 0, bare = 0;
  int sink = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    for (int k = 0; k < 100; ++k) hook->CheckBending();
    bending += Seconds(t);
    t = Clock::now();
    // Walks down from the grab zone to the rope radius with the hook's own spacing, radius and
    // mask, so that both sides make comparable checks.
    for (int k = 0; k < 100; ++k)
      for (float h = 20 - hook->grabNonBendingZone; h > hook->ropeRadius; h -= hook->sphereCheckFrequency)
        sink += engine::Physics::CheckSphere(o + Vec3{0, -h, 0}, hook->ropeRadius, hook->ropeBendMask,
                                             engine::QueryTriggerInteraction::Ignore);
    bare += Seconds(t);
  }
  benchmark::DoNotOptimize(sink);
  // A wrap would have added an anchor, and the bare loop would then no longer match the hook's
  // work.
  if (hook->anchors.size() != 1) state.SkipWithError("the rope wrapped");
  state.counters["bending_over_bare"] = bare > 0 ? bending / bare : 0;
  // Seconds over the number of calls: 0.02 s in 2 iterations is 200 calls, or 100 microseconds
  // each.
  state.counters["bending_us"] = bending / (static_cast<double>(state.iterations()) * 100) * 1e6;
}
BENCHMARK(BM_HookCheckBendingVsBareSphereChecks)->Unit(benchmark::kMillisecond);

void BM_ParachuteLiftVsBareRaycasts(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::GameFixture game("level_0");
  game.Step(4);
  engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("Equipment/Parachute"),
                                                  {-500, 100, 0}, engine::Quat::identity());
  auto* chute = o->GetComponent<ParachuteController>();
  // The bodies are made kinematic, and no physics step runs in the loop, so the rays start from
  // the same place each time.
  for (auto* b : o->GetComponentsInChildren<engine::Rigidbody>()) b->isKinematic = true;
  engine::Physics::SyncTransforms();
  double lift = 0, bare = 0;
  int hits = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    for (int k = 0; k < 100; ++k) chute->ApplyLift();
    lift += Seconds(t);
    t = Clock::now();
    const Vec3 base = chute->middle->position() + Vec3{0, -10, 0};
    for (int k = 0; k < 100; ++k)
      for (int i = 0; i < chute->raysCount; ++i) {
        engine::RaycastHit hit;
        // Rays are spread around the middle: with a count of 5 the offsets are -2 to 2 times the
        // spacing. They start 10 units below and point up.
        hits += engine::Physics::Raycast(base + Vec3{static_cast<float>(i - chute->raysCount / 2) * chute->upForceCheckDst, 0, 0},
                                         Vec3::up(), hit, engine::Physics::Infinity, chute->parachuteMask);
      }
    bare += Seconds(t);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["lift_over_bare"] = bare > 0 ? lift / bare : 0;
  state.counters["lift_us"] = lift / (static_cast<double>(state.iterations()) * 100) * 1e6;
}
BENCHMARK(BM_ParachuteLiftVsBareRaycasts)->Unit(benchmark::kMillisecond);

// Called through the runner's after-boot hook, so the choice is stored once the game is up and
// before the script starts.
void Choose(const char* device) { engine::Settings::SetString("current-special-equipment", device); }

void BM_BillboardDropWithTheParachute(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_9", "tests/e2e/scripts/level_9_win.json", 1.0f / 60, 40.0f,
                               [] { Choose("parachute"); });
}
// The iteration count is fixed at 3, as each one boots and plays a whole level.
BENCHMARK(BM_BillboardDropWithTheParachute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CraneSwingWithTheHook(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_7", "tests/e2e/scripts/level_7_win.json", 1.0f / 60, 40.0f,
                               [] { Choose("hook"); });
}
BENCHMARK(BM_CraneSwingWithTheHook)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
