// Cost of an empty main-menu frame and of copying a 50-object template.
#include <benchmark/benchmark.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "support/TempDir.h"

namespace {

// Measures two basic engine costs: a frame of the main menu in a headless application, and copying
// then destroying a tree of 50 objects. The tree is built once, with this component on each child,
// and then serves as the source of every copy.
class Payload : public engine::Component {
 public:
  engine::Ref<engine::Object> target;
  float speed = 1;
  int count = 3;
  static void Describe(engine::Fields<Payload> f) {
    f("target", &Payload::target)("speed", &Payload::speed)("count", &Payload::count);
  }
};
TUMBLER_COMPONENT(Payload);

void BM_EmptyMenuFrame(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::TempDir dir;
  engine::AppOptions opt;
  opt.headless = true;
  opt.scene = "main_menu";
  opt.dataDir = dir.path().string();
  engine::Application app(opt);
  std::string err;
  // Returning before the loop is allowed once the benchmark has been marked as skipped.
  if (!app.Boot(&err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) app.Frame(1.0f / 60.0f);
  engine::LogSetQuiet(false);
}
BENCHMARK(BM_EmptyMenuFrame);

void BM_InstantiateDestroy50(benchmark::State& state) {
  engine::LogSetQuiet(true);
  engine::World world;
  // A master copy like a loaded template: a root with 49 children, each with a component.
  engine::Object* root = world.NewObject("root", nullptr, true);
  for (int i = 0; i < 49; ++i) {
    engine::Object* c = world.NewObject("child" + std::to_string(i), root->transform(), true);
    auto p = std::make_unique<Payload>();
    // Every child refers back to the root, so the tree being copied holds 49 references within
    // itself.
    p->target = root;
    // Ownership of the component moves to the child here, so its fields must be set before.
    c->AttachComponentNoCreation(std::move(p), engine::HandlersOf<Payload>());
  }
  for (auto _ : state) {
    engine::Object* copy = engine::Object::Instantiate(root);
    engine::Object::Destroy(copy);
    // The zero-length frame is part of the timed work, so its cost counts in the figure per
    // object.
    world.Frame(0.0f);
  }
  // The root and its 49 children make 50: 100 iterations in 0.05 s give 10 microseconds per
  // object.
  state.counters["per_object_ns"] =
      benchmark::Counter(50.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::LogSetQuiet(false);
}
BENCHMARK(BM_InstantiateDestroy50);

}  // namespace

BENCHMARK_MAIN();
