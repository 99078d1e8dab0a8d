// The vehicle level played to its finish headless by its win script
// (rendering off); a physics step of a stickman seated on a driving buggy
// against the same ragdoll's step alone, in the same run; and seating a
// stickman on a new vehicle.
#include <benchmark/benchmark.h>

#include <chrono>

#include "LevelRun.h"

#include "character/control/SController.h"
#include "character/ragdoll/PInitSettings.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "levels/vehicles/PVehicle.h"
#include "levels/vehicles/VehicleManager.h"
#include "levels/vehicles/VehicleRider.h"
#include "support/TempDir.h"

namespace {

// Simulated seconds per frame, 50 frames to the second: the 300-frame timings below cover 6 s
// each.
constexpr float kStep = 0.02f;

void BM_VehicleLevelWholeRun(benchmark::State& state) {
  bench_support::PlayLevelRuns(state, "level_11", "tests/e2e/scripts/level_11_win.json");
}
// Wall time, not the main thread's CPU time, decides the iteration count and any rates.
BENCHMARK(BM_VehicleLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long road, one stickman and the vehicle catalogue.
struct Road {
  // Declared before the world, so it is destroyed after it, and the directory outlives everything
  // that may use it.
  testing_support::TempDir dir{"tumbler-bench-vehicle"};
  engine::World world;
  SController* man = nullptr;
  VehicleRider* rider = nullptr;
  VehicleManager* manager = nullptr;
  Road() {
    // Clock and settings are reached through static calls and so outlive any one Road; both are
    // set up anew before the first object is created.
    engine::Time::Reset();
    engine::Settings::Open(dir / "settings.db");
    engine::Object* g = engine::Object::Create("Ground");
    g->layer = engine::Layers::NameToLayer("ground");
    // The box is 1 high and centred at -0.5, so its top is at y = 0. It runs from x = -10000 to
    // 10000, ample for a buggy driven for 6 s.
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->size = {20000, 1, 2};
    auto* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanRagdoll"), {0, 0.3f, 0},
                                          engine::Quat::identity());
    man = o->GetComponent<SController>();
    rider = o->GetComponent<VehicleRider>();
    PInitSettings s;
    // The Dummy branch of InitializeWithSettings reads no saved settings, makes no canvas call and
    // turns auto-grab off.
    s.ownerType = StickmanOwnerType::Dummy;
    s.applyAnimationControllerPose = true;
    man->InitializeWithSettings(s);
    manager = engine::Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/VehicleManager"))
                  ->GetComponent<VehicleManager>();
    // 1.2 s for the ragdoll to drop and settle, so the fall is not part of a measurement.
    for (int i = 0; i < 60; ++i) world.Frame(kStep);
  }
  // The body runs before the members are destroyed, so the settings file is closed while its
  // directory still exists.
  ~Road() { engine::Settings::Close(); }
  // Mean wall time of one frame in microseconds; n must be above 0.
  double TimeFrames(int n) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) world.Frame(kStep);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
  }
};

// Each pass times the same ragdoll twice, alone and then driving, with 30 untimed frames between
// for the seating to settle. The result is in the counters; the benchmark's own time also includes
// building the Road. Sums of 500 and 1500 over 5 passes give 100, 300 and a ratio of 3.
void BM_SeatedRiderStepAgainstRagdollAlone(benchmark::State& state) {
  engine::LogSetQuiet(true);
  double alone = 0, seated = 0;
  for (auto _ : state) {
    Road r;
    alone += r.TimeFrames(300);
    r.manager->EquipStickmanWithVehicle({"buggy", "solo", {0, 1.5f, 0}}, r.rider);
    for (int i = 0; i < 30; ++i) r.world.Frame(kStep);
    r.manager->currentVehicle->SetMotionInput(1);
    seated += r.TimeFrames(300);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["alone_us"] = alone / n;
  state.counters["seated_us"] = seated / n;
  state.counters["ratio"] = alone > 0 ? seated / alone : 0;
  engine::LogSetQuiet(false);
}
BENCHMARK(BM_SeatedRiderStepAgainstRagdollAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// One Road serves all passes, so every call after the first replaces a vehicle. The untimed frame
// keeps old ones from piling up.
void BM_EquipStickmanWithVehicle(benchmark::State& state) {
  engine::LogSetQuiet(true);
  Road r;
  for (auto _ : state) {
    r.manager->EquipStickmanWithVehicle({"buggy", "solo", {0, 1.5f, 0}}, r.rider);
    state.PauseTiming();
    r.world.Frame(kStep);  // the old vehicle goes at the frame's end
    state.ResumeTiming();
  }
  engine::LogSetQuiet(false);
}
BENCHMARK(BM_EquipStickmanWithVehicle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
