// The main menu's costs in the booted game: opening the level menu on its
// largest group, a chat line into a full panel (its height measured, then
// with its glyphs laid out again too),
// and a whole menu frame with the level menu open and a full chat.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "support/GameFixture.h"
#include "ui/menu/MainMenuCanvas.h"
#include "ui/menu/MenuLevelsCanvas.h"

namespace {

MFormat::ChatLine Line(int i) {
  MFormat::ChatLine l;
  l.username = "player_" + std::to_string(i % 7);
  l.message = "a chat line of ordinary length, number " + std::to_string(i);
  return l;
}

int LargestGroup(MenuLevelsCanvas* m) {
  int best = 0;
  for (size_t i = 0; i < m->levels.size(); ++i)
    if (m->levels[i].group && m->levels[i].group->levels.size() > m->levels[best].group->levels.size())
      best = static_cast<int>(i);
  return best;
}

void FillChat(MainMenuCanvas* menu) {
  MainMenuCanvas::ClearChatMessages();
  for (int i = 0; i < 54; ++i) menu->AddChatMessage(Line(i));
}

void BM_LevelMenuActivateLargestGroup(benchmark::State& state) {
  testing_support::GameFixture game("main_menu");
  engine::AudioSystem::Install();
  game.Step(30);
  MenuLevelsCanvas* m = MenuLevelsCanvas::instance;
  m->currentGroupID = LargestGroup(m);
  m->Activate(true);
  game.Step(40);
  for (auto _ : state) {
    m->Activate(true);
    benchmark::ClobberMemory();
  }
  state.counters["levels"] = static_cast<double>(m->levels[m->currentGroupID].group->levels.size());
}
BENCHMARK(BM_LevelMenuActivateLargestGroup)->Unit(benchmark::kMicrosecond);

// Argument 0: the height measured and the content resized; 1: the panel's
// glyphs laid out again too, as the next drawn frame does.
void BM_ChatLineIntoFullPanel(benchmark::State& state) {
  testing_support::GameFixture game("main_menu");
  game.Step(30);
  MainMenuCanvas* menu = MainMenuCanvas::inst;
  FillChat(menu);
  const bool glyphs = state.range(0) != 0;
  int i = 54;
  for (auto _ : state) {
    menu->AddChatMessage(Line(i++));
    if (glyphs) benchmark::DoNotOptimize(menu->chatText->lineCount());
    benchmark::DoNotOptimize(menu->chatContentRectT->sizeDelta());
  }
  MainMenuCanvas::ClearChatMessages();
}
BENCHMARK(BM_ChatLineIntoFullPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameWithLevelMenuAndFullChat(benchmark::State& state) {
  testing_support::GameFixture game("main_menu");
  engine::AudioSystem::Install();
  game.Step(30);
  MainMenuCanvas* menu = MainMenuCanvas::inst;
  FillChat(menu);
  menu->ActivateLevelsMenu(true);
  game.Step(60);
  int i = 0;
  for (auto _ : state) {
    if (++i % 30 == 0) menu->AddChatMessage(Line(i));  // the chat keeps moving
    game.Step(1);
  }
  MainMenuCanvas::ClearChatMessages();
}
BENCHMARK(BM_MenuFrameWithLevelMenuAndFullChat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
