// The map editor under load: a frame of a move drag of 500 selected blocks
// among 2,000; the frame a selection rectangle over 5,000 objects is let go;
// starting a played map of 1,000 objects; copying 500 objects with undo and
// redo.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/GM_Map.h"
#include "editor/MapEditor.h"
#include "editor/camera/MapEditorCamera.h"
#include "editor/map/MO_Block.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapManager.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "editor/ui/MapEditorUI.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/input/Input.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

// Drives the real map editor headless by feeding it finger events and stepping frames, and times
// the costly moments: dragging, releasing a selection, starting a map and copying. Three of the
// benchmarks share a fixture that boots the editor and fills its map with a grid of small blocks;
// the fourth saves a map to a temporary folder and plays it. Each checks the editor's state and
// reports an error if the intended work did not happen. The constant is the finger id that ties
// the down, move and up events of a gesture together.
constexpr int64_t kFinger = 4242;

struct Editor {
  std::unique_ptr<testing_support::GameFixture> game;
  MapEditor* ed = nullptr;
  std::vector<MapObject*> objects;

  explicit Editor(int count) {
    engine::LogSetQuiet(true);
    game = std::make_unique<testing_support::GameFixture>("map_editor");
    // The editor instance is read only after these first frames.
    game->Step(3);
    ed = MapEditor::inst;
    ed->camera->pos = {0, 0};
    ed->camera->camera->orthographicSize = 40;
    SO_MapObjectInfo* ground = MapFactory::FindInfo(MapObjectType::Ground_0);
    // Cells over a square around the origin, clear of the tool bars.
    int side = 1;
    while (side * side < count) ++side;
    // The side is the smallest square that holds the count: 5000 blocks give 71, since 70 * 70 is
    // 4900. With 0.2 between cells, that grid runs from -8 to 6 on both axes.
    for (int i = 0; i < count; ++i) {
      auto* b = static_cast<MO_Block*>(ed->map->factory->CreateObject(*ground, ObjectRef::NewObject()));
      int x = i % side, y = i / side;
      b->transform()->set_position({-8 + x * 0.2f, -8 + y * 0.2f, 0});
      b->SetSpriteSize({0.18f, 0.18f});
      objects.push_back(b);
    }
    game->Step();
  }
  // Finger events take screen positions, so world points are converted through the editor's camera
  // first.
  engine::Vec2 Screen(engine::Vec2 w) const {
    engine::Vec3 s = ed->camera->camera->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
  }
};

void BM_MoveDragFrame(benchmark::State& state) {
  Editor e(2000);
  std::vector<MapObject*> selected(e.objects.begin(), e.objects.begin() + 500);
  e.ed->SelectObjects(selected);
  MapEditorUI::inst->SetActiveTool(ToolType::Move);
  engine::Vec2 at = e.Screen({0, 0});
  engine::Input::FeedFingerDown(kFinger, at);
  e.game->Step();
  // Without this check a press that started no drag would be timed as if it had.
  if (e.ed->currentEditMode != EditMode::Move) state.SkipWithError("no drag");
  float dx = 0;
  for (auto _ : state) {
    // The offset climbs to 101 and then returns to 0, so the finger is at a new place every frame.
    dx = dx > 100 ? 0 : dx + 1;
    engine::Input::FeedFingerMove(kFinger, at + engine::Vec2(dx, 0));
    e.game->Step();
  }
  engine::Input::FeedFingerUp(kFinger, at);
  e.game->Step(2);
}

void BM_SelectionRelease(benchmark::State& state) {
  // The rectangle from -9 to 9 encloses the whole grid, so all 5000 blocks must end up selected.
  Editor e(5000);
  MapEditorUI::inst->SetActiveTool(ToolType::Select);
  engine::Vec2 from = e.Screen({-9, -9}), to = e.Screen({9, 9});
  for (auto _ : state) {
    // Press and drag each get an untimed frame; the finger-up event is fed here too, but handled
    // in the timed step.
    state.PauseTiming();
    engine::Input::FeedFingerDown(kFinger, from);
    e.game->Step();
    engine::Input::FeedFingerMove(kFinger, to);
    e.game->Step();
    engine::Input::FeedFingerUp(kFinger, to);
    state.ResumeTiming();
    e.game->Step();  // the release: 5,000 boxes tested, the selection made
    state.PauseTiming();
    if (e.ed->selectedObjects.size() != 5000) state.SkipWithError("selection missing");
    // Clears the selection so that the next iteration starts without one.
    e.ed->ClearSelectObjects();
    e.game->Step();
    state.ResumeTiming();
  }
}

void BM_GMMapInit(benchmark::State& state) {
  engine::LogSetQuiet(true);
  testing_support::TempDir dir;
  std::string guid;
  {
    // The current instance is kept and put back below, before the local store goes out of scope.
    MapManager* running = MapManager::inst;
    MapManager store(dir / "maps");
    store.Init();
    auto made = store.NewMap();
    auto root = std::make_shared<TagContainer>();
    auto list = std::make_shared<TagList>(TagType::Container);
    for (int i = 0; i < 1000; ++i) {
      auto r = std::make_shared<TagContainer>();
      r->SetEnum(Tag::Type, i % 2 ? MapObjectType::Ground_0 : MapObjectType::Box);
      r->SetObjectRef(Tag::ObjectRef, ObjectRef::NewObject());
      // Fifty objects to a row, two units apart: number 127 lands at x 74, y 4.
      r->SetVector2(Tag::Position, Vec2(20 + (i % 50) * 2.0f, (i / 50) * 2.0f));
      r->SetFloat(Tag::Rotation, 0);
      r->SetVector2(Tag::SpriteSize, Vec2(2, 2));
      list->Add(r);
    }
    root->SetTag(Tag::ObjectsList, list);
    MapContent content;
    content.data = root;
    store.Save(*made->info, content);
    guid = made->info->guid;
    MapManager::inst = running;
  }
  // Must be set before the fixture boots the play scene, which is to load this map. The fixture
  // gets the same data folder the store wrote into.
  GM_Map::mapToLoadGUID = guid;
  testing_support::GameFixture game("map_play", dir.path().string());
  game.Step(3);
  auto* mode = engine::Object::FindObjectOfType<GM_Map>();
  if (!mode || !Map::inst || Map::inst->objects.size() != 1000) state.SkipWithError("map not played");
  for (auto _ : state) {
    state.PauseTiming();
    // The previous objects are destroyed and a frame is stepped untimed, so that Init does not
    // build on top of them.
    for (auto& o : Map::inst->objects)
      if (o) engine::Object::Destroy(o->gameObject());
    game.Step();
    state.ResumeTiming();
    mode->Init();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  // The id is static and would otherwise outlast this benchmark.
  GM_Map::mapToLoadGUID.clear();
}

void BM_Copy500UndoRedo(benchmark::State& state) {
  Editor e(1000);
  std::vector<MapObject*> selected(e.objects.begin(), e.objects.begin() + 500);
  for (auto _ : state) {
    state.PauseTiming();
    // The originals are selected anew each time, untimed, so that each copy starts from the same
    // 500 objects.
    e.ed->SelectObjects(selected);
    state.ResumeTiming();
    e.ed->CopySelectedObjects();
    e.ed->Undo();
    e.ed->Redo();
    state.PauseTiming();
    // After the redo the map must hold 1000 originals and 500 copies. The undo that follows takes
    // the copies out again, so the map does not grow from one iteration to the next.
    if (e.ed->map->objects.size() != 1500) state.SkipWithError("copies missing");
    e.ed->Undo();
    e.game->Step();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_MoveDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GMMapInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy500UndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
