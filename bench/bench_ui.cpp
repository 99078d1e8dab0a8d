// UI costs: laying out and drawing a 200-element screen, and the text of a
// 54-line chat panel whose glyphs are already cached.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The pivot is fixed at the centre, so callers choose only the anchors, position and size. The
// returned rect's own object then takes the Image, Text or other component.
RectTransform* MakeRect(Transform* parent, const std::string& name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
  Object* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->Set(aMin, aMax, {0.5f, 0.5f}, pos, size);
  return rt;
}

// A shop-like screen: 40 cards in a grid, each a panel, an icon, a caption
// and a button (200 elements), with a scaler.
struct Screen200 {
  // Members are constructed before the constructor body runs, so a world exists before the first
  // Object::Create, which is not told which world to use.
  World world;
  Canvas* canvas = nullptr;
  Screen200() {
    // Same size as the scaler's reference resolution below, so the ratio is 1 on both axes and the
    // sizes given here need no scaling.
    Screen::SetSize(1080, 1920);
    Object* c = Object::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    auto* scaler = c->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    RectTransform* grid = MakeRect(c->transform(), "Grid", {0, 0}, {1, 1}, {}, {-40, -40});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {240, 330};
    g->spacing = {20, 20};
    g->padding = {20, 20, 20, 20};
    Sprite* panel = Sprite::Load("Sprites/ui_tex_0#panel");
    Sprite* btn = Sprite::Load("Sprites/ui_tex_0#btn");
    Sprite* coin = Sprite::Load("Sprites/ui_tex_0#icon_coin");
    // Each pass adds four rects: card, icon, label and button. The card and the button use sliced
    // sprites, the icon a plain one, so both image paths are exercised.
    for (int i = 0; i < 40; ++i) {
      RectTransform* card = MakeRect(grid->transform(), "Card", {0, 0}, {0, 0}, {}, {240, 330});
      auto* bg = card->gameObject()->AddComponent<Image>();
      bg->sprite = panel;
      bg->type = Image::Type::Sliced;
      auto* icon = MakeRect(card->transform(), "Icon", {0.5f, 1}, {0.5f, 1}, {0, -90}, {120, 120});
      icon->gameObject()->AddComponent<Image>()->sprite = coin;
      auto* label = MakeRect(card->transform(), "Label", {0, 0.3f}, {1, 0.5f}, {}, {-20, 0});
      auto* t = label->gameObject()->AddComponent<Text>();
      t->text = "Item " + std::to_string(i);
      t->fontSize = 32;
      t->alignment = TextAnchor::MiddleCenter;
      auto* b = MakeRect(card->transform(), "Buy", {0.5f, 0}, {0.5f, 0}, {0, 50}, {200, 80});
      auto* bi = b->gameObject()->AddComponent<Image>();
      bi->sprite = btn;
      bi->type = Image::Type::Sliced;
      bi->color = {0.3f, 0.69f, 0.31f, 1};
      b->gameObject()->AddComponent<Button>();
    }
    // One layout up front keeps first-time work out of the timed loops of the benchmarks that
    // build this screen.
    canvas->Layout(1080, 1920);
  }
};

// Lays out a screen that does not change between passes, so this is the cost of a repeated layout,
// not of building the tree. Reading the graphics count gives the loop a result to keep.
void BM_Layout200(benchmark::State& state) {
  Screen200 s;
  for (auto _ : state) {
    s.canvas->Layout(1080, 1920);
    benchmark::DoNotOptimize(s.canvas->graphics().size());
  }
  state.counters["graphics"] = static_cast<double>(s.canvas->graphics().size());
}
BENCHMARK(BM_Layout200)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndDraw200(benchmark::State& state) {
  Screen200 s;
  DrawList list;
  RenderView view;
  view.width = 1080;
  view.height = 1920;
  for (auto _ : state) {
    // Without the clear, the vertices of every pass would pile up in the one list, and the
    // counters after the loop would report the sum rather than one frame.
    list.Clear();
    s.canvas->Layout(1080, 1920);
    s.canvas->Emit(list, view);
    benchmark::DoNotOptimize(list.vertices.size());
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["batches"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_LayoutAndDraw200)->Unit(benchmark::kMicrosecond);

void BM_RasterizeScreen200(benchmark::State& state) {
  Screen200 s;
  DrawList list;
  RenderView view;
  view.width = 1080;
  view.height = 1920;
  // Made once outside the loop, so the timing covers layout, emit, sort and drawing but not the
  // allocation of 1080 x 1920 pixels.
  Surface surface(1080, 1920);
  for (auto _ : state) {
    list.Clear();
    s.canvas->Layout(1080, 1920);
    s.canvas->Emit(list, view);
    // The list is sorted after Emit has filled it and before the rasterizer walks it.
    list.Sort();
    SoftwareRasterizer::Draw(list, surface);
  }
}
BENCHMARK(BM_RasterizeScreen200)->Unit(benchmark::kMillisecond);

struct Chat {
  World world;
  Canvas* canvas = nullptr;
  Text* text = nullptr;
  Chat() {
    Screen::SetSize(1080, 1920);
    Object* c = Object::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    RectTransform* panel = MakeRect(c->transform(), "Chat", {0, 0}, {1, 1}, {}, {-40, -40});
    text = panel->gameObject()->AddComponent<Text>();
    text->fontSize = 28;
    // Lines past the panel's bottom are kept, so the amount of text drawn does not hang on whether
    // all 54 fit.
    text->verticalOverflow = VerticalWrapMode::Overflow;
    std::string all;
    for (int i = 0; i < 54; ++i) {
      // The break goes before every line but the first: 54 lines give 53 breaks and no empty line
      // at the end.
      if (i) all += "\n";
      // Only the message is escaped. Its "<3" would otherwise meet the markup parser, while the
      // colour tag around the name is meant to be parsed.
      all += "<color=#FFCC00>player_" + std::to_string(i) + "</color>: " + Text::Escape("gg <3 that jump was great!");
    }
    text->text = all;
    canvas->Layout(1080, 1920);
  }
};

void BM_ChatPanel54LinesCached(benchmark::State& state) {
  Chat c;
  DrawList list;
  RenderView view;
  view.width = 1080;
  view.height = 1920;
  c.canvas->Emit(list, view);  // warm: glyphs rasterised, layout built
  // Both counters are read after the warming Emit, and the differences are reported after the
  // loop. If the caches hold, newGlyphs and newLayouts are 0, so a broken cache shows up as a
  // number and not just as a slower time.
  int64_t glyphs = Font::rasterizedGlyphs(), layouts = Text::layoutsBuilt();
  for (auto _ : state) {
    list.Clear();
    c.canvas->Layout(1080, 1920);
    c.canvas->Emit(list, view);
    benchmark::DoNotOptimize(list.vertices.size());
  }
  state.counters["lines"] = c.text->lineCount();
  state.counters["newGlyphs"] = static_cast<double>(Font::rasterizedGlyphs() - glyphs);
  state.counters["newLayouts"] = static_cast<double>(Text::layoutsBuilt() - layouts);
}
BENCHMARK(BM_ChatPanel54LinesCached)->Unit(benchmark::kMicrosecond);

// Times Emit alone after a text change, with no canvas Layout in the loop. n = 0 gives the base
// text, n = 1 the base plus a space, n = 2 the base again, so from the second pass on the text
// differs from the one before while needing no new visible glyph.
void BM_ChatPanel54LinesNewText(benchmark::State& state) {
  Chat c;
  DrawList list;
  RenderView view;
  view.width = 1080;
  view.height = 1920;
  c.canvas->Emit(list, view);
  std::string base = c.text->text;
  int n = 0;
  for (auto _ : state) {
    // A new chat line each time: a new layout from cached glyphs.
    c.text->text = base + (n++ % 2 ? " " : "");
    list.Clear();
    c.canvas->Emit(list, view);
    benchmark::DoNotOptimize(list.vertices.size());
  }
}
BENCHMARK(BM_ChatPanel54LinesNewText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
