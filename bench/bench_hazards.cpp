// Level hazards: a pane breaking with a warm pool, a water frame, ten
// stickmen standing in fire, zap and saw against the same scene without
// them, and a ten-barrel chain among ten stickmen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/SEnemy.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/FX.h"
#include "core/pools/Pool.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "levels/glass/GlassShard.h"
#include "levels/glass/NewGlass.h"
#include "levels/hazards/ExplosiveBarrel.h"
#include "levels/water/Water.h"
#include "support/TempDir.h"

namespace {

using engine::Object;
using engine::Vec3;

struct Bench {
  testing_support::TempDir dir{"tumbler-bench-hazards"};
  engine::World world;
  Bench() {
    engine::LogSetQuiet(true);
    engine::Time::Reset();
    engine::Settings::Open(dir / "settings.db");
    EffectsManager::instance();
    Object::Create("FX")->AddComponent<FX>()->Init();
  }
  ~Bench() {
    if (Pool::inst) Pool::inst->ResetState();
    engine::Settings::Close();
    engine::LogSetQuiet(false);
  }
  Object* Place(const char* name, Vec3 at) {
    return Object::Instantiate(engine::Resources::LoadTemplate(std::string("LevelObjects/") + name), at,
                               engine::Quat::identity());
  }
  Object* Wall(Vec3 at, Vec3 size) {
    Object* o = Object::Create("Wall");
    o->layer = engine::Layers::NameToLayer("ground");
    o->transform()->set_position(at);
    o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
  }
  std::vector<SController*> Men(int n, float x0, float dx) {
    std::vector<SController*> men;
    for (int i = 0; i < n; ++i) {
      Object* o = Object::Instantiate(engine::Resources::LoadTemplate("StickmanCharacter"), {x0 + dx * i, 0.1f, 0},
                                      engine::Quat::identity());
      SEnemy* e = o->GetComponent<SEnemy>();
      e->ConfigureEnemy();
      e->controller->SetMaxHealth(1e9f);  // kept alive in the hazards
      men.push_back(e->controller.get());
    }
    return men;
  }
};

void BM_PaneBreak2x3WarmPool(benchmark::State& state) {
  Bench b;
  Pool* pool = engine::Resources::Load<Pool>("Pool");
  pool->Init();
  auto clear = [&] {
    for (auto* s : Object::FindObjectsOfType<GlassShard>())
      if (!s->inPool()) s->Push();
    b.world.Frame(0.02f);
  };
  // Warm: enough free shards and the first meshes made.
  for (int i = 0; i < 4; ++i) {
    Object* o = b.Place("NewGlass", {0, 10, 0});
    o->transform()->set_localScale({2, 3, 1});
    o->GetComponent<NewGlass>()->BreakGlass({0.3f, 10.4f, 0});
    clear();
  }
  size_t shards = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Object* o = b.Place("NewGlass", {0, 10, 0});
    o->transform()->set_localScale({2, 3, 1});
    auto* g = o->GetComponent<NewGlass>();
    state.ResumeTiming();
    g->BreakGlass({0.3f, 10.4f, 0});
    state.PauseTiming();
    for (auto* s : Object::FindObjectsOfType<GlassShard>()) shards += !s->inPool();
    clear();
    state.ResumeTiming();
  }
  state.counters["shards_per_break"] = state.iterations() ? double(shards) / double(state.iterations()) : 0;
}

void BM_WaterFrame20Units(benchmark::State& state) {
  Bench b;
  Object* o = b.Place("Water", {0, 0, 0});
  o->transform()->set_localScale({20, 3, 1});
  b.world.Frame(0.02f);
  auto* w = o->GetComponent<Water>();
  for (auto _ : state) w->Update();
  state.counters["columns"] = w->pointCount();
}

// Ten stickmen, each in a fire, a zapper's field and on a saw, or the same
// scene with the hazards switched off; the physics step timed on its own.
enum class Ten { bare, hazards, physicsOnly };

void RunTen(benchmark::State& state, Ten mode) {
  const bool hazards = mode == Ten::hazards;
  Bench b;
  b.Wall({30, -0.5f, 0}, {80, 1, 2});
  auto men = b.Men(10, 0, 6);
  std::vector<engine::Component*> parts;
  for (int i = 0; i < 10; ++i) {
    float x = 6.0f * i;
    for (const char* name : {"FireArea", "ZapDevice", "CircularSaw"}) {
      Object* h = b.Place(name, {x, 0, 0});
      for (auto* c : h->GetComponents<engine::Component>()) parts.push_back(c);
    }
  }
  if (!hazards)
    for (auto* c : parts) c->gameObject()->SetActive(false);
  for (int i = 0; i < 50; ++i) b.world.Frame(0.02f);
  if (mode == Ten::physicsOnly) {
    for (auto _ : state) engine::PhysicsWorld::Get().FixedStep(0.02f);
    return;
  }
  for (auto _ : state) b.world.Frame(0.02f);
}

// The whole frame without the hazards, with them, and the bare physics step alone.
void BM_TenStickmenBare(benchmark::State& s) { RunTen(s, Ten::bare); }
void BM_TenStickmenInFireZapAndSaw(benchmark::State& s) { RunTen(s, Ten::hazards); }
void BM_TenStickmenPhysicsStepOnly(benchmark::State& s) { RunTen(s, Ten::physicsOnly); }

void BM_TenBarrelChainAmongTenStickmen(benchmark::State& state) {
  Bench b;
  b.Wall({0, -0.5f, 0}, {80, 1, 2});
  b.Men(10, -13.5f, 3);
  for (int i = 0; i < 30; ++i) b.world.Frame(0.02f);
  int detonations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ExplosiveBarrel*> barrels;
    for (int i = 0; i < 10; ++i)
      barrels.push_back(b.Place("ExplosiveBarrel", {-13.5f + 3 * i, 0.45f, 0})->GetComponent<ExplosiveBarrel>());
    b.world.Frame(0.02f);
    state.ResumeTiming();
    // Each barrel in turn, as the chain sets them off.
    for (auto* barrel : barrels) {
      barrel->Detonate();
      ++detonations;
    }
    state.PauseTiming();
    for (int i = 0; i < 5; ++i) b.world.Frame(0.02f);
    state.ResumeTiming();
  }
  state.counters["detonations_per_iteration"] =
      state.iterations() ? double(detonations) / double(state.iterations()) : 0;
}

}  // namespace

BENCHMARK(BM_PaneBreak2x3WarmPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrame20Units)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenStickmenBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenStickmenInFireZapAndSaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenStickmenPhysicsStepOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenBarrelChainAmongTenStickmen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
