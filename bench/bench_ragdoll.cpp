// One stickman's physics step (ragdoll, active animation, stabilisation and
// grab checks), the stickman's own share of it, a blend frame, and ten
// stickmen in one scene.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/ragdoll/DontGoThroughThings.h"
#include "character/ragdoll/PInitSettings.h"
#include "character/skeleton/SALerp.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "support/TempDir.h"

namespace {

// Times a stickman's frame, its own step work and a blend, all in scenes built by Bench. The
// fixture resets time and opens a settings store in its own folder before it creates any object,
// then spawns the figures and lets the scene settle, so the timed loops start on a scene that is
// already running. The scene with no figures gives the base cost to take off the one-figure frame,
// and the ten-figure run shows how the cost grows.
struct Bench {
  testing_support::TempDir dir{"tumbler-bench-ragdoll"};
  engine::World world;
  std::vector<SController*> men;
  explicit Bench(int count) {
    engine::Time::Reset();
    engine::Settings::Open(dir / "settings.db");
    engine::Object* g = engine::Object::Create("Ground");
    g->layer = engine::Layers::NameToLayer("ground");
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->size = {400, 1, 2};
    // A grabbable rod over each figure keeps the grab checks busy.
    for (int i = 0; i < count; ++i) {
      // Figures stand 3 apart, so ten of them span x = 0 to 27, well inside the 400-wide ground.
      float x = i * 3.0f;
      auto* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanRagdoll"), {x, 0.3f, 0},
                                            engine::Quat::identity());
      auto* sc = o->GetComponent<SController>();
      PInitSettings s;
      s.ownerType = StickmanOwnerType::AI;
      s.applyAnimationControllerPose = true;
      sc->InitializeWithSettings(s);
      men.push_back(sc);
      engine::Object* rod = engine::Object::Create("Rod");
      rod->layer = engine::Layers::NameToLayer("grabable");
      rod->transform()->set_position({x + 0.6f, 2.6f, 0});
      rod->AddComponent<engine::BoxCollider>()->size = {0.05f, 0.05f, 0.5f};
    }
    // 60 frames of 0.02 are 1.2 simulated seconds, spent before any timing starts.
    for (int i = 0; i < 60; ++i) world.Frame(0.02f);
  }
  // The store closes before the members go. They are destroyed in reverse order, so dir outlives
  // both the world and the open database.
  ~Bench() { engine::Settings::Close(); }
};

void BM_OneStickmanFrame(benchmark::State& state) {
  Bench b(1);
  for (auto _ : state) b.world.Frame(0.02f);  // one physics step a frame
}
BENCHMARK(BM_OneStickmanFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state) {
  Bench b(0);
  for (auto _ : state) b.world.Frame(0.02f);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

// The stickman's own work of a step, without the simulation.
void BM_StickmanStepWork(benchmark::State& state) {
  Bench b(1);
  SController* sc = b.men[0];
  SPController* p = sc->physicsController.get();
  std::vector<DontGoThroughThings*> dgt;
  // Looked up once here, so the component search stays out of the timed loop.
  for (auto& l : p->physicsLimbs) dgt.push_back(l->GetComponent<DontGoThroughThings>());
  for (auto _ : state) {
    sc->FixedUpdate();
    p->FixedUpdate();
    for (auto* d : dgt) d->FixedUpdate();
  }
}
BENCHMARK(BM_StickmanStepWork)->Unit(benchmark::kMicrosecond);

void BM_TenStickmenFrame(benchmark::State& state) {
  Bench b(10);
  for (auto _ : state) b.world.Frame(0.02f);
  // The library multiplies 10 by the iterations, divides by the time and inverts the result: a 500
  // us frame reads as 50 us a stickman.
  state.counters["per_stickman_us"] =
      benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenStickmenFrame)->Unit(benchmark::kMicrosecond);

void BM_BlendFrame(benchmark::State& state) {
  Bench b(1);
  SController* sc = b.men[0];
  SALerp* lerp = sc->lerpController.get();
  for (auto _ : state) {
    // A finished blend is started again off the clock, from the physics state each time, so the
    // restart does not count towards the frame.
    if (!lerp->isBlending()) {
      state.PauseTiming();
      sc->controllerState = SCState::physics;
      lerp->LerpPhysicsToAnimation(sc, nullptr, SLerpSettings{0.5f, {}});
      state.ResumeTiming();
    }
    b.world.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_BlendFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
