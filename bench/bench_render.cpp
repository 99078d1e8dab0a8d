// Picture costs: a busy scene through the software rasteriser at 1280x720,
// and the per-frame update of many live particles.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {
// Times the software renderer whole and in stages, then particle steps with and without collision.
// SpriteScene fills a world with a camera, sprites and lines; RenderToSurface covers the whole
// frame, while BuildFrame makes a DrawList that SoftwareRasterizer::Draw turns into pixels, so
// each stage can be timed alone. The camera is fetched through Camera::main(), so a scene has to
// be built first and stay alive while its list is made.
Texture* MakeTexture(bool opaque) {
  std::vector<uint32_t> px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The border is two pixels wide: x or y of 0, 1, 30 or 31 in a 32-pixel square. Only the cut
      // texture makes it transparent.
      bool edge = x < 2 || y < 2 || x > 29 || y > 29;
      uint32_t a = opaque ? 0xFF : (edge ? 0x00 : 0xFF);
      // Alpha goes in the top byte, so an inner pixel is 0xFFE08040.
      px[static_cast<size_t>(y * 32 + x)] = (a << 24) | (edge ? 0x303030u : 0xE08040u);
    }
  // Owns the textures until the process ends, because callers get bare pointers. The list may move
  // its unique_ptrs as it grows, but the textures themselves stay where they are. Every scene adds
  // two more.
  static std::vector<std::unique_ptr<Texture>> keep;
  keep.push_back(std::make_unique<Texture>(32, 32, std::move(px), opaque ? "bench_opaque" : "bench_cut"));
  return keep.back().get();
}

struct SpriteScene {
  World world;
  RenderSystem rs{nullptr, 1280, 720};
  Surface surface;
  explicit SpriteScene(int sprites = 2000, int lines = 200, bool turned = true) {
    auto* camObj = Object::Create("Camera");
    camObj->transform()->set_position({0, 0, -10});
    camObj->AddComponent<Camera>()->orthographicSize = 7;
    Sprite* opaque = Sprite::FromTexture(MakeTexture(true), "bench_opaque", 64);
    Sprite* cut = Sprite::FromTexture(MakeTexture(false), "bench_cut", 64);
    // The fixed seed gives the same scene for the same arguments on each run with the same
    // standard library. Turned scenes draw an extra number for each turned sprite, so their later
    // positions differ from those of an unturned scene.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-12, 12), y(-7, 7), turn(0, 360), unit(0, 1);
    for (int i = 0; i < sprites; ++i) {
      auto* o = Object::Create("S");
      o->transform()->set_position({x(rng), y(rng), 0});
      // A quarter turned (the general triangle path), a third see-through.
      if (turned && i % 4 == 0) o->transform()->set_eulerAngles({0, 0, turn(rng)});
      auto* sr = o->AddComponent<SpriteRenderer>();
      // The steps 4, 3, 7 and 5 share no factor, so the traits mix and their pattern repeats only
      // after 420 sprites. Sprite 0 is turned, cut, on order 0 and tinted; sprite 15 is upright,
      // cut, on order 1 and tinted.
      sr->sprite = i % 3 == 0 ? cut : opaque;
      sr->sortingOrder = i % 7;
      if (i % 5 == 0) sr->color = {unit(rng), unit(rng), unit(rng), 0.8f};
    }
    for (int i = 0; i < lines; ++i) {
      auto* o = Object::Create("L");
      auto* lr = o->AddComponent<LineRenderer>();
      // Three points make two joined segments, so 200 lines give 400 segments.
      lr->positions = {{x(rng), y(rng), 0}, {x(rng), y(rng), 0}, {x(rng), y(rng), 0}};
      lr->startWidth = 0.08f;
      lr->endWidth = 0.02f;
      lr->colorGradient = Gradient::Between(Color::red(), Color::blue());
    }
  }
};
}  // namespace

static void BM_SoftwareFrame_2000Sprites_200Lines_1280x720(benchmark::State& state) {
  SpriteScene scene;
  for (auto _ : state) {
    scene.rs.RenderToSurface(scene.surface, 1280, 720);
    benchmark::DoNotOptimize(scene.surface.data());
  }
  // Read after the loop, so the count comes from the last frame drawn and costs no timed work.
  state.counters["items"] = static_cast<double>(scene.rs.lastFrame().items.size());
}
BENCHMARK(BM_SoftwareFrame_2000Sprites_200Lines_1280x720)->Unit(benchmark::kMillisecond);

// The same parts alone, to see where a frame goes.
static void BM_SoftwareFrame_Parts(benchmark::State& state) {
  // The arguments are read by position: sprites, lines, turned. The 0, 0, 0 case is the cost of an
  // empty frame, to be taken off the others.
  SpriteScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  for (auto _ : state) {
    scene.rs.RenderToSurface(scene.surface, 1280, 720);
    benchmark::DoNotOptimize(scene.surface.data());
  }
}
BENCHMARK(BM_SoftwareFrame_Parts)
    ->ArgNames({"sprites", "lines", "turned"})
    ->Args({0, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({2000, 0, 1})
    ->Args({0, 200, 0})
    ->Unit(benchmark::kMillisecond);

// Draws the scene's built list again and again on `threads` threads.
static void DrawBuiltList(benchmark::State& state, int threads) {
  Camera* cam = Camera::main();
  DrawList list;
  // Built once, before the loop, so collecting and sorting stay out of the timing.
  RenderSystem::BuildFrame(cam, cam->ViewFor(1280, 720), list);
  Surface surface(1280, 720);
  RasterOptions options;
  options.threads = threads;
  for (auto _ : state) {
    // The fill is timed along with the draw. Without it, see-through sprites would blend over the
    // previous round's picture.
    surface.Fill(Color::black());
    SoftwareRasterizer::Draw(list, surface, options);
    benchmark::DoNotOptimize(surface.data());
  }
}

// Drawing alone from a built list, by thread count (1: one core).
static void BM_SoftwareDraw_2000Sprites_200Lines_Threads(benchmark::State& state) {
  SpriteScene scene;
  DrawBuiltList(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SoftwareDraw_2000Sprites_200Lines_Threads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Each part drawn alone from a built list, on one thread and on four.
static void BM_SoftwareDraw_Parts(benchmark::State& state) {
  SpriteScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  DrawBuiltList(state, static_cast<int>(state.range(3)));
}
// The first product gives four runs (unturned and turned, each on 1 and 4 threads) and the second
// gives two, six in all.
BENCHMARK(BM_SoftwareDraw_Parts)
    ->ArgNames({"sprites", "lines", "turned", "threads"})
    ->ArgsProduct({{2000}, {0}, {0, 1}, {1, 4}})
    ->ArgsProduct({{0}, {200}, {0}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

static void BM_CollectAndSort_2000Sprites_200Lines(benchmark::State& state) {
  SpriteScene scene;
  Camera* cam = Camera::main();
  // The view is worked out once, so the loop times BuildFrame alone.
  RenderView view = cam->ViewFor(1280, 720);
  DrawList list;
  for (auto _ : state) {
    RenderSystem::BuildFrame(cam, view, list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(BM_CollectAndSort_2000Sprites_200Lines)->Unit(benchmark::kMillisecond);

static void BM_ParticleUpdate_1000Live(benchmark::State& state) {
  World world;
  auto* o = Object::Create("PS");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  // The cap is set before Emit asks for 1000, so that all of them fit.
  ps->maxParticles = 1000;
  ps->startLifetime = 1e9f;  // they stay alive for the whole run
  ps->gravityModifier = 1;
  ps->Emit(1000);
  for (auto _ : state) {
    ps->Simulate(1.0f / 60);
    benchmark::DoNotOptimize(ps->particles().data());
  }
  // Reported so a reader can see that the particles were still alive at the end.
  state.counters["live"] = ps->particleCount();
}
BENCHMARK(BM_ParticleUpdate_1000Live)->Unit(benchmark::kMicrosecond);

// The same with collision on over a ground box: a ray per particle a step,
// most of them landing and resting on the box during the run.
static void BM_ParticleUpdate_1000Live_Colliding(benchmark::State& state) {
  World world;
  auto* g = Object::Create("Ground");
  g->transform()->set_position({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->size = {40, 1, 2};
  auto* o = Object::Create("PS");
  // The emitter sits 2 above the box's top, which is at y = -0.5 + 0.5 = 0. The box reaches 20 to
  // either side, twice the shape radius of 10.
  o->transform()->set_position({0, 2, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->maxParticles = 1000;
  ps->startLifetime = 1e9f;
  ps->gravityModifier = 1;
  ps->shapeRadius = 10;
  ps->collisionEnabled = true;
  ps->bounce = 0.3f;
  ps->dampen = 0.2f;
  ps->Emit(1000);
  int64_t hits = 0;
  for (auto _ : state) {
    ps->Simulate(1.0f / 60);
    // Added up after each step; the counter below divides the sum by the iterations, so 3000 hits
    // over 100 steps report 30.
    hits += ps->collisionEventCount();
    benchmark::DoNotOptimize(ps->particles().data());
  }
  state.counters["live"] = ps->particleCount();
  state.counters["hits_per_step"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParticleUpdate_1000Live_Colliding)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
