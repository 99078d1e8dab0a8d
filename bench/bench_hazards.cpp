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
#include "levels/hazards/CircularSaw.h"
#include "character/damage/ExplosiveBarrel.h"
#include "character/damage/FireArea.h"
#include "levels/hazards/ZapDevice.h"
#include "levels/water/Water.h"
#include "support/TempDir.h"

namespace {

using engine::Object;
using engine::Vec3;

// Times glass, water, fire, zap, saw and barrel hazards in small scenes without a booted game.
// This fixture sets up a world, a settings file in a temporary folder and the effects, and offers
// helpers that place level objects, walls and rows of enemies. Each benchmark builds its scene
// with them and pauses the timer for setup and tidying. The hazard scene also swaps the fire, zap
// and saw components for timed subclasses, which add their time to a shared total.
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
    // The destructor body runs before the members are destroyed, so the pool is reset while the
    // world still exists. There may be no pool, as only the glass benchmark loads one here.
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
  // Figures stand in a row from x0 at steps of dx, just above the floor.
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
  // Sends every shard that is still out back to its pool, then runs a frame. The check keeps a
  // shard from being pushed twice.
  auto clear = [&] {
    for (auto* s : Object::FindObjectsOfType<GlassShard>())
      if (!s->inPool()) s->Push();
    b.world.Frame(0.02f);
  };
  // Warm: enough free shards and the first meshes made.
  for (int i = 0; i < 4; ++i) {
    Object* o = b.Place("NewGlass", {0, 10, 0});
    // The scale makes the pane 2 by 3, and the timed loop repeats the same size and break point as
    // the warm-up.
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
    // Shards are counted before clear() returns them, since afterwards none would be out of the
    // pool.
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
  // One full frame comes before Update is called directly, so the water has been through the
  // world's normal frame first.
  b.world.Frame(0.02f);
  auto* w = o->GetComponent<Water>();
  for (auto _ : state) w->Update();
  state.counters["columns"] = w->pointCount();
}

// Time spent inside the hazards' own calls (contacts, triggers, updates),
// with everything they set off (damage, burning, effects).
double g_hazardSeconds = 0;
// Measures from its construction to the end of the enclosing scope, so one local at the top of a
// handler covers the whole call, including an early return in the base class.
struct HazardClock {
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  ~HazardClock() { g_hazardSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); }
};
// Overrides only the two trigger handlers, each of which starts a clock and passes the call on to
// the real hazard. The zap and saw versions below work the same way and time Update as well.
struct TimedFire : FireArea {
  void OnTriggerEnter(engine::Collider* c) override { HazardClock t; FireArea::OnTriggerEnter(c); }
  void OnTriggerStay(engine::Collider* c) override { HazardClock t; FireArea::OnTriggerStay(c); }
};
struct TimedZap : ZapDevice {
  void Update() override { HazardClock t; ZapDevice::Update(); }
  void OnTriggerEnter(engine::Collider* c) override { HazardClock t; ZapDevice::OnTriggerEnter(c); }
  void OnTriggerStay(engine::Collider* c) override { HazardClock t; ZapDevice::OnTriggerStay(c); }
};
struct TimedSaw : CircularSaw {
  void Update() override { HazardClock t; CircularSaw::Update(); }
  void OnCollisionEnter(const engine::Collision& c) override { HazardClock t; CircularSaw::OnCollisionEnter(c); }
  void OnCollisionStay(const engine::Collision& c) override { HazardClock t; CircularSaw::OnCollisionStay(c); }
};

// Ten stickmen, each standing in a fire, a zapper's field and on a saw: the
// hazards' own work per frame against the bare physics step of the same
// scene, timed in the same run (the step is the physics world's fixed step
// with the hazards switched off for it).
void BM_TenStickmenInFireZapAndSaw(benchmark::State& state) {
  Bench b;
  b.Wall({30, -0.5f, 0}, {80, 1, 2});
  b.Men(10, 0, 6);
  std::vector<engine::Component*> hazards;
  for (int i = 0; i < 10; ++i) {
    // Hazards use the same six-unit spacing as the men, so each figure from x 0 to 54 has its own
    // set.
    float x = 6.0f * i;
    Object* fire = b.Place("FireArea", {x, 0, 0});
    Object* zap = b.Place("ZapDevice", {x, 0, 0});
    Object* saw = b.Place("CircularSaw", {x + 0.3f, 0.3f, 0});
    auto* f0 = fire->GetComponent<FireArea>();
    auto* f = fire->AddComponent<TimedFire>();
    // The new component starts with the class defaults, so the template's values are carried over
    // by hand. A setting added to one of the hazard classes must be copied here too, or the timed
    // copy will behave differently.
    f->fireForce = f0->fireForce;
    f->canBurnPlayer = f0->canBurnPlayer;
    // The original is switched off as well as destroyed, so that it cannot act beside its timed
    // replacement in the meantime.
    f0->set_enabled(false);
    Object::Destroy(f0);
    auto* z0 = zap->GetComponent<ZapDevice>();
    auto* z = zap->AddComponent<TimedZap>();
    z->electicityParticle = z0->electicityParticle;
    z->zapSound = z0->zapSound;
    z->zapSoundClip = z0->zapSoundClip;
    z->damage = z0->damage;
    z->startDelay = z0->startDelay;
    z->zapDelay = z0->zapDelay;
    z->zapDuration = z0->zapDuration;
    z->stickZapCooldown = z0->stickZapCooldown;
    z0->set_enabled(false);
    Object::Destroy(z0);
    auto* w0 = saw->GetComponent<CircularSaw>();
    auto* w = saw->AddComponent<TimedSaw>();
    w->damage = w0->damage;
    w->audioSource = w0->audioSource;
    w->audioPlayMask = w0->audioPlayMask;
    w0->set_enabled(false);
    Object::Destroy(w0);
    // Kept so that all thirty components can be switched off and on together around the bare step.
    hazards.insert(hazards.end(), {f, z, w});
  }
  // One simulated second lets the figures drop and settle into the hazards before anything is
  // measured.
  for (int i = 0; i < 50; ++i) b.world.Frame(0.02f);
  double hazard = 0, physics = 0;
  int64_t frames = 0, steps = 0;
  for (auto _ : state) {
    // The total is global and also collected time during the settling frames, so it is cleared
    // before every measured frame.
    g_hazardSeconds = 0;
    b.world.Frame(0.02f);
    hazard += g_hazardSeconds;
    ++frames;
    // The same scene's bare step: the hazards off for it.
    state.PauseTiming();
    for (auto* c : hazards) c->set_enabled(false);
    auto t0 = std::chrono::steady_clock::now();
    // The benchmark timer is paused here, so this step has its own clock. It still moves the scene
    // on by 0.02 s, so each iteration advances the bodies beyond the timed frame.
    engine::PhysicsWorld::Get().FixedStep(0.02f);
    physics += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++steps;
    // The hazards must be back on before the next timed frame, or it would measure nothing of
    // theirs.
    for (auto* c : hazards) c->set_enabled(true);
    state.ResumeTiming();
  }
  const double hazardUs = frames ? hazard / double(frames) * 1e6 : 0;
  const double physicsUs = steps ? physics / double(steps) * 1e6 : 0;
  state.counters["hazard_us_per_frame"] = hazardUs;
  state.counters["bare_step_us"] = physicsUs;
  // With 200 microseconds of hazard work and a bare step of 400, the share is 0.5.
  state.counters["hazard_share_of_step"] = physicsUs > 0 ? hazardUs / physicsUs : 0;
}

void BM_TenBarrelChainAmongTenStickmen(benchmark::State& state) {
  Bench b;
  b.Wall({0, -0.5f, 0}, {80, 1, 2});
  // Men stand from -13.5 to 13.5 at steps of 3, and the barrels below take the same x positions.
  b.Men(10, -13.5f, 3);
  for (int i = 0; i < 30; ++i) b.world.Frame(0.02f);
  int detonations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ExplosiveBarrel*> barrels;
    for (int i = 0; i < 10; ++i)
      barrels.push_back(b.Place("ExplosiveBarrel", {-13.5f + 3 * i, 0.45f, 0})->GetComponent<ExplosiveBarrel>());
    // New barrels get one untimed frame in the world before they are set off.
    b.world.Frame(0.02f);
    state.ResumeTiming();
    // Each barrel in turn, as the chain sets them off.
    for (auto* barrel : barrels) {
      // No world frame runs inside this loop, so the time covers what the calls do at once and not
      // what follows in later frames.
      barrel->Detonate();
      ++detonations;
    }
    state.PauseTiming();
    // Five untimed frames let the aftermath play out before the next ten barrels are placed.
    for (int i = 0; i < 5; ++i) b.world.Frame(0.02f);
    state.ResumeTiming();
  }
  state.counters["detonations_per_iteration"] =
      state.iterations() ? double(detonations) / double(state.iterations()) : 0;
}

}  // namespace

BENCHMARK(BM_PaneBreak2x3WarmPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrame20Units)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenStickmenInFireZapAndSaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenBarrelChainAmongTenStickmen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
