// Listing 1,000 stored maps (headers only), as the game does at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "editor/map/MapManager.h"
#include "editor/map/MapObjectType.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Saved maps and expected listing size share this number, so the folder, the check after each load
// and the items-per-second figure stay in step when it changes.
constexpr int kMaps = 1000;

// A folder of kMaps maps of 200 objects each, made once.
const fs::path& Folder() {
  // The lambda runs on the first call alone; later calls return the same path, which is how main
  // finds the folder to delete. The process id in the name keeps runs at the same time apart.
  static fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("tumbler-bench-maps-" + std::to_string(::getpid()));
    fs::create_directories(f);
    MapManager manager(f);
    auto root = std::make_shared<TagContainer>();
    auto list = std::make_shared<TagList>(TagType::Container);
    for (int i = 0; i < 200; ++i) {
      auto r = std::make_shared<TagContainer>();
      r->SetEnum(Tag::Type, MapObjectType::Box);
      r->SetObjectRef(Tag::ObjectRef, ObjectRef::NewObject());
      r->SetVector2(Tag::Position, Vec2(i * 0.5f, 2));
      r->SetFloat(Tag::Rotation, 0);
      list->Add(r);
    }
    root->SetTag(Tag::ObjectsList, list);
    // One content serves all the maps; only the guid and the name differ from save to save.
    MapContent content;
    content.data = root;
    for (int i = 0; i < kMaps; ++i) {
      MapInfo info;
      info.guid = MapInfo::NewGuid();
      info.mapName = "Map " + std::to_string(i);
      manager.Save(info, content);
    }
    return f;
  }();
  return folder;
}

void BM_ListMaps(benchmark::State& state) {
  // Folder() is first called here, ahead of the loop, so writing the maps isn't timed.
  MapManager manager(Folder());
  for (auto _ : state) {
    manager.Load();
    // The same manager loads again in every pass, so a load that appended instead of replacing
    // would show up here as 2000 on the second pass.
    if (manager.mapInfos.size() != kMaps) state.SkipWithError("maps missing");
  }
  state.SetItemsProcessed(state.iterations() * kMaps);
}

}  // namespace

BENCHMARK(BM_ListMaps)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::LogSetQuiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing at exit.
  fs::remove_all(Folder(), ec);
  return 0;
}
