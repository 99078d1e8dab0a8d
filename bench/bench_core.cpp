// Event dispatch and pool round trips, per operation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "core/events/EventManager.h"
#include "core/pools/Pool.h"
#include "core/pools/PoolObject.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace {
// Measures the time and heap allocations of sending an event to ten listeners and of taking an
// object from a pool and giving it back. The replaced global operator new counts each call in this
// variable, and a benchmark reads it before and after its loop. Both do one untimed round first,
// so that first-use allocations stay out of the count.
size_t g_allocs = 0;
}  // namespace

void* operator new(size_t n) {
  ++g_allocs;
  // malloc(0) may return null, which would look like a failed allocation, so an empty request
  // takes one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too, because memory from the malloc above has to go back through
// free.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

class TickEvent : public GameEvent {};

class Counter : public engine::Component {
 public:
  int hits = 0;
  void OnTick(const TickEvent&) { ++hits; }
};

void BM_EventDispatch10Listeners(benchmark::State& state) {
  engine::World world;
  EventManager* bus = EventManager::instance();
  std::vector<Counter*> counters;
  for (int i = 0; i < 10; ++i) {
    auto* c = engine::Object::Create("c")->AddComponent<Counter>();
    bus->AddListener(EventManager::EventDelegate<TickEvent>(c, &Counter::OnTick));
    counters.push_back(c);
  }
  TickEvent e;
  bus->TriggerEvent(e);
  size_t before = g_allocs;
  for (auto _ : state) bus->TriggerEvent(e);
  // The difference is averaged over the iterations: 200 allocations in 100 iterations show as 2.
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(g_allocs - before), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_listener"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 10, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventDispatch10Listeners);

class Debris : public PoolObject {
 public:
  // Showing and hiding are what the game's pooled objects do; parents stay.
  void OnPop() override {}
  void OnPush() override {}
};

void BM_PoolGetPush(benchmark::State& state) {
  engine::World world;
  Pool pool;
  auto* go = engine::Object::Create("debris");
  auto* tmpl = go->AddComponent<Debris>();
  // The subtype must match the name given to Pool::Get below.
  tmpl->pool_object_subtype = "glass";
  pool.templates.push_back(tmpl);
  pool.Init();
  // The first round trip is made before the count is read.
  Pool::Get<Debris>("glass")->Push();
  size_t before = g_allocs;
  for (auto _ : state) {
    Debris* d = Pool::Get<Debris>("glass");
    benchmark::DoNotOptimize(d);
    d->Push();
  }
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(g_allocs - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoolGetPush);

}  // namespace

BENCHMARK_MAIN();
