// The main menu played by the game binary with the shipped input scripts:
// into the first level from the level menu and back, and a purchase with
// seeded money.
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

// Plays the main menu headless through autoplay scripts and judges each run by what it leaves
// behind: the exit code, the captured log, the data.txt save, settings.db and a last screenshot.
// Every test gives the game its own temporary data directory, so saves and money don't leak from
// one test to the next. ReadJson and Wins look up a level's result in the save by the id in that
// level's own file, while Picture samples single pixels. Script and level paths are relative, so
// the working directory must be one where they resolve.
engine::Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  // With exceptions off, a missing or malformed file yields a discarded value instead of a throw;
  // Wins reports that as -99.
  return engine::Json::parse(in, nullptr, false);
}

// RGB of a 540x960 screenshot, read with SDL_image.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    if (SDL_Surface* raw = IMG_Load(file.string().c_str())) {
      // The conversion allocates a second surface in one fixed layout, which the shifts in rgb()
      // rely on, so the loaded one is freed here.
      pic_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(pic_); }
  // A copy would free the same surface twice.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return pic_ != nullptr; }
  std::array<int, 3> rgb(int x, int y) const {
    // The pitch is in bytes and a pixel takes 4, so with a pitch of 2160 the pixel (162, 287) is
    // at 287 * 540 + 162 = 155142. Nothing is checked here: ok() must hold and the point must lie
    // inside the picture.
    const uint32_t p = static_cast<const uint32_t*>(pic_->pixels)[y * pic_->pitch / 4 + x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }

 private:
  SDL_Surface* pic_ = nullptr;
};

// Counts matches that don't overlap. The text sought must not be empty, or the search would stop
// advancing.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Returns -99 for an unreadable save or an absent level, which keeps both apart from 0, a level
// present but not yet won.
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
  // The log calls the level level_0, but the save is searched by the internalId from its file.
  const engine::Json first = ReadJson("data/Levels/first_steps.json");
  EXPECT_EQ(Wins(ReadJson(dir / "data.txt"), first.value("internalId", "")), 1);
}

// Campaign, Tutorial, the first level, its win, the win screen's Menu button,
// then Campaign again: the level menu shows the first level passed and the
// second unlocked.
TEST(MenuAutoplay, RoundTripFromTheMenuThroughAWinBackToTheLevelMenu) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene main_menu --autoplay tests/e2e/scripts/menu_round_trip.json "
                                  "--frames 1800 --data-dir " + dir.path().string() + " --screenshot " +
                                      (dir / "back.png").string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
  // Each search starts where the previous one matched, so the events must come in this order: in,
  // won, back.
  const size_t in = out.find("'main_menu'(0) -> 'level_0'");
  ASSERT_NE(in, std::string::npos) << out;
  const size_t won = out.find("Level end: level_0 success 1 type tutorial", in);
  ASSERT_NE(won, std::string::npos) << out;
  const size_t back = out.find("'level_0'(3) -> 'main_menu'", won);
  ASSERT_NE(back, std::string::npos) << out;
  EXPECT_NE(out.find("MenuLevels Activate True", back), std::string::npos) << "the level menu opened again\n" << out;
  // Once at the start and once on the return from the level.
  EXPECT_EQ(Count(out, "GM_Menu Init!"), 2u) << out;
  const engine::Json first = ReadJson("data/Levels/first_steps.json");
  EXPECT_EQ(Wins(ReadJson(dir / "data.txt"), first.value("internalId", "")), 1);

  Picture pic(dir / "back.png");
  ASSERT_TRUE(pic.ok());
  const auto tick = pic.rgb(162, 287), second = pic.rgb(205, 430), third = pic.rgb(365, 430);
  EXPECT_GT(tick[1], tick[0] + 30);
  EXPECT_GT(tick[1], tick[2] + 30) << "the passed mark on the first level is green";
  for (int c : second) EXPECT_GT(c, 220) << "the second level's card is open (white)";
  for (int c : third) EXPECT_LT(c, 215) << "the third is still locked (grey)";
  EXPECT_LT(std::abs(third[0] - third[2]), 30);
}

TEST(MenuAutoplay, SeededMoneyBuysTheFirstStreetsLevelAtOnceAndASwipeShowsRooftops) {
  testing_support::TempDir dir;
  // The money has to be stored and the settings closed before the game starts on the same
  // directory.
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
  // 1500 seeded less 500 for the level.
  EXPECT_EQ(engine::Settings::GetInt("money"), 1000);
  engine::Settings::Close();
  // The last picture: the Rooftops tab lit, the Streets tab not (540x960, tabs at y 190).
  Picture pic(dir / "rooftops.png");
  ASSERT_TRUE(pic.ok());
  const auto rooftops = pic.rgb(400, 205), streets = pic.rgb(245, 205);
  EXPECT_GT(rooftops[0], 200);
  EXPECT_GT(rooftops[1], 140);
  EXPECT_LT(rooftops[2], 100) << "the current tab is yellow";
  EXPECT_LT(std::abs(streets[0] - streets[2]), 60) << "the others are grey-blue";
}

}  // namespace
