// Outfits and shops: dressing both skeletons in a 14-piece outfit against
// just instantiating its templates; an open shop's layout and software draw
// at 540x960; the stunt shop's frame while a stunt is dragged.
#include <benchmark/benchmark.h>

#include <optional>

#include "character/control/SController.h"
#include "character/outfit/EquipmentPlayerHolder.h"
#include "character/ragdoll/SPController.h"
#include "character/skeleton/SAController.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "ui/shops/OutfitCanvasManager.h"
#include "ui/stunts/StuntButton_v2.h"
#include "ui/stunts/StuntUI_v2.h"

using namespace engine;

namespace {

// Times dressing a stickman and the frames of two open shops. StickmanScene supplies one figure
// whose equipment holder dresses the animation and physics skeletons from shared templates; the
// templates are loaded once per benchmark, and a world frame off the clock clears away what each
// round leaves. ShopGame runs a level through the game fixture instead, and the shops are reached
// through their instances only after it has stepped.
std::vector<Object*> FullOutfit() {
  return {Resources::LoadTemplate("Outfits/Helmet_3"), Resources::LoadTemplate("Outfits/Chest_3"),
          Resources::LoadTemplate("Outfits/Arms_3"), Resources::LoadTemplate("Outfits/Foots_3")};
}

// Time is reset and the settings store opened before the stickman is created. The destructor
// closes the store first; then the world goes, and dir last, so the folder outlives the database.
struct StickmanScene {
  testing_support::TempDir dir{"tumbler-bench-outfit"};
  World world;
  SController* sc = nullptr;
  StickmanScene() {
    Time::Reset();
    Settings::Open(dir / "settings.db");
    Object* root = Object::Instantiate(Resources::LoadTemplate("StickmanRagdoll"));
    sc = root->GetComponent<SController>();
    PInitSettings s;
    s.ownerType = StickmanOwnerType::AI;
    sc->InitializeWithSettings(s);
  }
  ~StickmanScene() { Settings::Close(); }
};

void BM_DressBothSkeletons14Pieces(benchmark::State& state) {
  StickmanScene s;
  EquipmentPlayerHolder* h = s.sc->equipmentHolder.get();
  auto outfit = FullOutfit();
  for (auto _ : state) {
    // Each call pairs a target type with the controller of the same skeleton. The two must be kept
    // in step.
    h->EquipCustomItems(EquipTargetType::animation_model, s.sc->animationController.get(), outfit, SOrientation::right);
    h->EquipCustomItems(EquipTargetType::physics_model, s.sc->physicsController.get(), outfit, SOrientation::right);
    state.PauseTiming();
    // Undressing is timed on its own below.
    h->ClearStickman(s.sc->animationController.get());
    h->ClearStickman(s.sc->physicsController.get());
    // Runs a frame between rounds so that the removed pieces do not pile up in the world.
    s.world.Frame(0.02f);
    state.ResumeTiming();
  }
  // A fixed label, not a count taken from the outfit, so it has to be changed together with
  // FullOutfit.
  state.counters["pieces"] = 14;
}
BENCHMARK(BM_DressBothSkeletons14Pieces)->Unit(benchmark::kMicrosecond);

// Nothing is undressed by hand here. The first round dresses a bare figure, and each later one
// meets a figure still wearing the last set, so the timing covers the swap.
void BM_ReDressBothSkeletons14Pieces(benchmark::State& state) {
  StickmanScene s;
  EquipmentPlayerHolder* h = s.sc->equipmentHolder.get();
  auto outfit = FullOutfit();
  for (auto _ : state) {
    h->EquipCustomItems(EquipTargetType::animation_model, s.sc->animationController.get(), outfit, SOrientation::right);
    h->EquipCustomItems(EquipTargetType::physics_model, s.sc->physicsController.get(), outfit, SOrientation::right);
    state.PauseTiming();
    s.world.Frame(0.02f);  // the undressed set goes at the end of the frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReDressBothSkeletons14Pieces)->Unit(benchmark::kMicrosecond);

void BM_InstantiateOutfitTemplatesTwice(benchmark::State& state) {
  StickmanScene s;
  auto outfit = FullOutfit();
  std::vector<Object*> made;
  for (auto _ : state) {
    // Two passes stand for the two skeletons: four templates twice make eight objects a round. Set
    // against the dressing benchmarks, this shows what fitting the pieces costs beyond creating
    // them.
    for (int k = 0; k < 2; ++k)
      for (Object* t : outfit) made.push_back(Object::Instantiate(t));
    state.PauseTiming();
    for (Object* o : made) Object::Destroy(o);
    // The pointers are dropped before the frame that lets the destroyed objects go, so none is
    // left dangling or destroyed twice.
    made.clear();
    s.world.Frame(0.02f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateOutfitTemplatesTwice)->Unit(benchmark::kMicrosecond);

struct ShopGame {
  testing_support::GameFixture game{"level_4"};
  // Steps five frames, so the level is running before a benchmark asks for a shop's instance.
  ShopGame() { game.Step(5); }
};

void BM_OpenOutfitShopLayoutAndDraw540x960(benchmark::State& state) {
  ShopGame g;
  OutfitCanvasManager::instance()->Show(true);
  g.game.Step(30);
  Camera* cam = Camera::main();
  DrawList list;
  Surface surface(540, 960);
  for (auto _ : state) {
    state.PauseTiming();
    g.game.Step(1);  // a new frame: the canvases lay out again in the picture
    state.ResumeTiming();
    // Only building the list and drawing it are timed; the game step before it is off the clock.
    RenderSystem::BuildFrame(cam, cam->ViewFor(540, 960), list);
    RasterOptions o;
    o.background = cam->backgroundColor;
    SoftwareRasterizer::Draw(list, surface, o);
    benchmark::DoNotOptimize(surface.width());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_OpenOutfitShopLayoutAndDraw540x960)->Unit(benchmark::kMillisecond);

void BM_StuntShopDragFrame(benchmark::State& state) {
  ShopGame g;
  StuntUI_v2* ui = StuntUI_v2::instance();
  ui->Show(true);
  g.game.Step(5);
  // Starts the drag through the handler itself, without a mouse press, so the shop must have at
  // least one button. The drag is never ended and lasts for the whole loop.
  ui->StuntButton_OnDragStart(ui->stuntButtons[0].get());
  float x = 100;
  for (auto _ : state) {
    // Sweeps the pointer right by 3 a frame: 103, 106 and so on to 403, then back to 100, a cycle
    // of 102 frames. The pointer therefore moves in each timed frame.
    x = x > 400 ? 100 : x + 3;
    Input::FeedMouseMove({x, 500});
    g.game.Step(1);  // one whole frame: update, drag copy follow, layout (no picture headless)
  }
}
BENCHMARK(BM_StuntShopDragFrame)->Unit(benchmark::kMillisecond);

// The same open shop with no drag and no mouse movement, as the base to compare the drag frame
// with.
void BM_StuntShopIdleFrame(benchmark::State& state) {
  ShopGame g;
  StuntUI_v2::instance()->Show(true);
  g.game.Step(5);
  for (auto _ : state) g.game.Step(1);
}
BENCHMARK(BM_StuntShopIdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
