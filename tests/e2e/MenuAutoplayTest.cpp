// The main menu played by the game binary with the shipped input scripts:
// into the first level from the level menu, and a purchase with seeded money.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameProcess.h"
#include "engine/Reflect.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

engine::Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return engine::Json::parse(in, nullptr, false);
}

int Wins(const engine::Json& save, const std::string& id) {
  if (!save.is_object()) return -99;
  for (const auto& l : save["levels"])
    if (l.value("id", "") == id) return l.value("wins", -99);
  return -99;
}

TEST(MenuAutoplay, CampaignTutorialFirstLevelAndItsWin) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene main_menu --autoplay tests/e2e/scripts/menu_to_level_0_win.json "
                                  "--frames 1500 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("MenuLevels Activate True"), std::string::npos) << out;
  EXPECT_NE(out.find("'main_menu'(0) -> 'level_0'"), std::string::npos) << out;
  EXPECT_NE(out.find("Level end: level_0 success 1 type tutorial"), std::string::npos) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
  const engine::Json first = ReadJson("data/Levels/first_steps.json");
  EXPECT_EQ(Wins(ReadJson(dir / "data.txt"), first.value("internalId", "")), 1);
}

TEST(MenuAutoplay, SeededMoneyBuysTheFirstStreetsLevelAtOnceAndASwipeShowsRooftops) {
  testing_support::TempDir dir;
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  engine::Settings::SetInt("money", 1500);
  engine::Settings::Close();
  int rc = -1;
  const std::string out = RunGame("--headless --scene main_menu --autoplay tests/e2e/scripts/menu_buy_streets_level.json "
                                  "--frames 330 --data-dir " + dir.path().string() + " --screenshot " +
                                      (dir / "rooftops.png").string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
  const engine::Json alley = ReadJson("data/Levels/back_alley.json");
  EXPECT_EQ(Wins(ReadJson(dir / "data.txt"), alley.value("internalId", "")), 0) << "unlocked, not passed";
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("money"), 1000);
  engine::Settings::Close();
  // The last picture: the Rooftops tab lit, the Streets tab not (540x960, tabs at y 190).
  SDL_Surface* raw = IMG_Load((dir / "rooftops.png").string().c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(pic, nullptr);
  auto rgb = [pic](int x, int y) {
    const uint32_t p = static_cast<const uint32_t*>(pic->pixels)[y * pic->pitch / 4 + x];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                              static_cast<int>(p & 255)};
  };
  const auto rooftops = rgb(400, 205), streets = rgb(245, 205);
  EXPECT_GT(rooftops[0], 200);
  EXPECT_GT(rooftops[1], 140);
  EXPECT_LT(rooftops[2], 100) << "the current tab is yellow";
  EXPECT_LT(std::abs(streets[0] - streets[2]), 60) << "the others are grey-blue";
  SDL_FreeSurface(pic);
}

}  // namespace
