// Save document and settings store costs: the main-thread part of a save,
// a full durable save, a load, and a durable settings write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/save/GameData_v2.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("tumbler-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    engine::Files::SetDataDir(path);
    engine::LogSetQuiet(true);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void FillDocument(int levels) {
  TheFolder();
  GameData_v2::data = std::make_unique<GameDataContainer>();
  for (int i = 0; i < levels; ++i) {
    LevelData level("5e1c7f4a-2b3d-4c8e-9a6f-" + std::to_string(100000000000 + i));
    level.wins = i % 4 - 1;
    level.bestTime = 10.0f + static_cast<float>(i) * 0.37f;
    GameData_v2::data->levels.push_back(level);
  }
  for (int i = 0; i < 19; ++i) GameData_v2::data->stunts.push_back({"stunt_" + std::to_string(i), true});
}

// What the caller pays: the snapshot text and the hand-over.
void BM_SaveSnapshot500(benchmark::State& state) {
  FillDocument(500);
  for (auto _ : state) {
    std::string text = GameData_v2::data->ToJson();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(GameData_v2::data->ToJson().size());
}
BENCHMARK(BM_SaveSnapshot500)->Unit(benchmark::kMicrosecond);

// Save until the file is on disk: text, temporary file, fsync, rename.
void BM_SaveDurable500(benchmark::State& state) {
  FillDocument(500);
  for (auto _ : state) {
    GameData_v2::Save();
    GameData_v2::WaitForPendingSave();
  }
}
BENCHMARK(BM_SaveDurable500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Load500(benchmark::State& state) {
  FillDocument(500);
  GameData_v2::Save();
  GameData_v2::WaitForPendingSave();
  for (auto _ : state) {
    GameData_v2::Load();
    benchmark::DoNotOptimize(GameData_v2::data->levels.size());
  }
  if (GameData_v2::data->levels.size() != 500) state.SkipWithError("load lost levels");
}
BENCHMARK(BM_Load500)->Unit(benchmark::kMicrosecond);

// The parse and merge alone, without the file.
void BM_Parse500(benchmark::State& state) {
  FillDocument(500);
  const std::string text = GameData_v2::data->ToJson();
  for (auto _ : state) {
    auto result = GameDataContainer::FromJson(text);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Parse500)->Unit(benchmark::kMicrosecond);

// One committed write (durable against a crash of the process).
void BM_SettingsSet(benchmark::State& state) {
  engine::Settings::Open(TheFolder().path / "settings.db");
  int i = 0;
  for (auto _ : state) engine::Settings::SetInt("money", ++i);
  engine::Settings::Close();
}
BENCHMARK(BM_SettingsSet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A write followed by its Save (durable against power loss too).
void BM_SettingsSetAndSave(benchmark::State& state) {
  engine::Settings::Open(TheFolder().path / "settings.db");
  int i = 0;
  for (auto _ : state) {
    engine::Settings::SetInt("money", ++i);
    engine::Settings::Save();
  }
  engine::Settings::Close();
}
BENCHMARK(BM_SettingsSetAndSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
