// The platform services' hot paths: the ad manager's tick, analytics lines,
// the cross-promotion index, muting the scene's sounds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "online/AdManager.h"
#include "online/crosspromo/CrossPromoCanvas.h"
#include "online/crosspromo/CrossPromoXml.h"
#include "online/services/LocalAnalyticsService.h"
#include "support/TempDir.h"

namespace {

// Times four service paths, each with its own small setup and no shared state between the
// benchmarks but the ad manager's instance. The ad manager's tick runs once with nothing added and
// once with 100 queued actions, so the difference is the cost of the actions. The cross-promotion
// index is written and read as text in memory, and analytics go to a log in a temporary folder.
void BM_AdManagerTickEmpty(benchmark::State& state) {
  engine::World world;
  AdManager* ads = AdManager::inst();
  for (auto _ : state) ads->Update();
}
BENCHMARK(BM_AdManagerTickEmpty);

void BM_AdManagerTick100Actions(benchmark::State& state) {
  engine::World world;
  AdManager* ads = AdManager::inst();
  int ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Queued off the clock, so only Update is timed. The actions hold a reference to ran, so they
    // must not run after this function returns.
    for (int i = 0; i < 100; ++i) ads->provider->Enqueue([&ran] { ++ran; });
    state.ResumeTiming();
    ads->Update();
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_AdManagerTick100Actions);

void BM_AnalyticsEvents10000(benchmark::State& state) {
  testing_support::TempDir dir;
  LocalAnalyticsService::Options o;
  o.logPath = dir / "analytics.jsonl";
  // Declared after dir, so the service is destroyed before the folder.
  LocalAnalyticsService service(o);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      service.LogEvent("level_end_v0_4", {{"levelName", std::string("level_0")},
                                          {"success", int64_t{i & 1}},
                                          {"levelType", std::string("tutorial")}});
    state.PauseTiming();
    // Removing the log is kept off the clock; only the 10,000 LogEvent calls count.
    std::filesystem::remove(o.logPath);
    state.ResumeTiming();
  }
  // Turns the result into events per second: 20 iterations count as 200,000 items.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AnalyticsEvents10000)->Unit(benchmark::kMillisecond);

void BM_CrossPromoIndex100Entries(benchmark::State& state) {
  CrossPromoFtpManager index;
  for (int i = 0; i < 100; ++i)
    index.appsLinks.push_back({"com.example.app" + std::to_string(i), "https://example.com/promo/app" + std::to_string(i) + ".xml"});
  const std::string text = CrossPromoXml::Write(index);
  for (auto _ : state) {
    // What one replication does with it: read, find the entry, write the local copy.
    auto read = CrossPromoXml::ReadManager(text);
    bool found = false;
    // The entry sought is the last of the 100, and the loop does not stop at a match, so each link
    // is compared.
    for (const auto& link : read->appsLinks) found |= link.appBundleID == "com.example.app99";
    std::string copy = CrossPromoXml::Write(*read);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CrossPromoIndex100Entries)->Unit(benchmark::kMicrosecond);

void BM_Mute500Sources(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 500; ++i) engine::Object::Create("Source")->AddComponent<engine::AudioSource>()->volume = 0.5f;
  CrossPromoCanvas* canvas = engine::Object::Create("CrossPromo")->AddComponent<CrossPromoCanvas>();
  // No unmute comes between rounds, so from the second one on the sources have already been
  // through a mute.
  for (auto _ : state) canvas->MuteSounds({});
  canvas->UnmuteSounds();
}
BENCHMARK(BM_Mute500Sources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
