// The tutorial levels played by the game binary with the input scripts that
// ship beside this test, as a player would with the mouse.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Reflect.h"
#include "engine/Settings.h"
#include "engine/render/SoftwareRasterizer.h"
#include "e2e/GameProcess.h"
#include "e2e/LevelRecords.h"
#include "support/TempDir.h"

namespace {

using testing_support::LevelRecord;
using testing_support::ReadJson;
using testing_support::RunGame;

// One win and a best time saved for the level `id`, and `money` in the settings.
void ExpectOneWinKept(const std::filesystem::path& dir, const std::string& id, int money) {
  const engine::Json save = ReadJson(dir / "data.txt");
  ASSERT_TRUE(save.is_object());
  bool found = false;
  for (const auto& l : save["levels"])
    if (l.value("id", "") == id) {
      found = true;
      EXPECT_EQ(l.value("wins", -9), 1);
      EXPECT_GT(l.value("bestTime", -1.0f), 1.0f);
    }
  EXPECT_TRUE(found) << save.dump();
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("money"), money);
  engine::Settings::Close();
}

class LevelAutoplay : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelAutoplay, TheShippedScriptWinsAndTheWinIsKept) {
  const std::string scene = GetParam();
  const engine::Json record = LevelRecord(scene);
  ASSERT_TRUE(record.is_object()) << scene;
  const std::string id = record.value("internalId", "");
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene " + scene + " --autoplay tests/e2e/scripts/" + scene +
                                      "_win.json --frames 2400 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Level end: " + scene + " success 1 type tutorial"), std::string::npos) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << "a won level logs no error:\n" << out;

  // A tutorial level's first win pays its full reward.
  ExpectOneWinKept(dir.path(), id, 200);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, LevelAutoplay, ::testing::Values("level_0", "level_1", "level_2"));

// First Steps with the in-play restart: a short run lands on the stage's own
// ledge, and the restart button brings the player back for a win.
std::string PlayFirstSteps(const std::string& script, const testing_support::TempDir& dir, int& rc) {
  return RunGame("--headless --scene level_0 --autoplay tests/e2e/scripts/" + script + " --frames 3600 --data-dir " +
                     dir.path().string(),
                 &rc);
}

size_t Count(const std::string& text, const std::string& what, size_t from = 0, size_t to = std::string::npos) {
  size_t n = 0;
  for (size_t at = text.find(what, from); at != std::string::npos && at < to; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(FirstSteps, AShortJumpIsRestartedFromItsLedgeAndThenWins) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = PlayFirstSteps("level_0_short.json", dir, rc);
  ASSERT_EQ(rc, 0) << out;
  const size_t end = out.find("Level end: level_0 success 1 type tutorial");
  ASSERT_NE(end, std::string::npos) << out;
  // The first stage loads again after the restart, before the second one.
  EXPECT_EQ(Count(out, "LoadStage: RunStart (RunStageController)", 0, out.find("LoadStage: RunSecond")), 2u) << out;
  EXPECT_EQ(Count(out, "GM_Game Init!"), 1u) << out;
  ExpectOneWinKept(dir.path(), LevelRecord("level_0").value("internalId", ""), 200);
}

TEST(FirstSteps, TwoRestartsInFlightSpendTheLivesAndTheThirdReloadsTheLevel) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = PlayFirstSteps("level_0_restarts.json", dir, rc);
  ASSERT_EQ(rc, 0) << out;
  const size_t init = out.find("GM_Game Init!");
  const size_t reload = out.find("GM_Game Init!", init + 1);
  ASSERT_NE(reload, std::string::npos) << out;
  EXPECT_EQ(Count(out, "LoadStage: RunStart (RunStageController)", init, reload), 3u) << out;
  EXPECT_EQ(Count(out, "LoadStage: RunSecond", init, reload), 0u) << out;
  EXPECT_NE(out.find("Level end: level_0 success 1 type tutorial", reload), std::string::npos) << out;
  ExpectOneWinKept(dir.path(), LevelRecord("level_0").value("internalId", ""), 200);
}

// The vehicle level: each route off the road wins on a fresh folder.
struct VehicleRoute {
  const char* script;
  const char* routeLine;  // how the vehicle stage was passed
};

class VehicleLevelAutoplay : public ::testing::TestWithParam<VehicleRoute> {};

TEST_P(VehicleLevelAutoplay, TheShippedScriptWinsByItsRoute) {
  const VehicleRoute route = GetParam();
  const engine::Json record = LevelRecord("level_11");
  ASSERT_TRUE(record.is_object());
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame(std::string("--headless --scene level_11 --autoplay tests/e2e/scripts/") + route.script +
                                      ".json --frames 2400 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("LoadStage: Ride (VehicleStageController)"), std::string::npos) << out;
  EXPECT_NE(out.find(route.routeLine), std::string::npos) << out;
  EXPECT_NE(out.find("Level end: level_11 success 1 type parkour"), std::string::npos) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << "a won level logs no error:\n" << out;
  ExpectOneWinKept(dir.path(), record.value("internalId", ""), 2500);
}

INSTANTIATE_TEST_SUITE_P(Overpass, VehicleLevelAutoplay,
                         ::testing::Values(VehicleRoute{"level_11_win", "VehicleDismount angle"},
                                           VehicleRoute{"level_11_ride", "Vehicle end line crossed"}),
                         [](const ::testing::TestParamInfo<VehicleRoute>& i) { return std::string(i.param.script); });
// Jump and Grab, straight through and after a missed jump and a drop off a
// ladder: both pass jump stages and ladders and keep the win.
class JumpAndGrabAutoplay : public ::testing::TestWithParam<const char*> {};

TEST_P(JumpAndGrabAutoplay, TheScriptClimbsAndJumpsToAWin) {
  const std::string script = GetParam();
  const std::string id = LevelRecord("level_20").value("internalId", "");
  ASSERT_FALSE(id.empty());
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene level_20 --autoplay tests/e2e/scripts/" + script +
                                      " --frames 4200 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Level end: level_20 success 1 type tutorial"), std::string::npos) << out;
  EXPECT_NE(out.find("(JumpStageController)"), std::string::npos);
  EXPECT_NE(out.find("LoadStage: LadderFirst (LadderStageController)"), std::string::npos);
  EXPECT_NE(out.find("LoadStage: LadderSecond (LadderStageController)"), std::string::npos);
  EXPECT_EQ(out.find("Can't load stage"), std::string::npos);
  ExpectOneWinKept(dir.path(), id, 200);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JumpAndGrabAutoplay,
                         ::testing::Values("level_20_win.json", "level_20_detour.json"));

// Skyline: two flights over the rooftops' gaps, under the props that the
// landing wakes, to the finish flag; a first win at difficulty 1 pays 1200.
TEST(SkylineAutoplay, TheShippedScriptWinsAndTheWinIsKept) {
  const std::string id = LevelRecord("level_12").value("internalId", "");
  ASSERT_FALSE(id.empty());
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene level_12 --autoplay tests/e2e/scripts/level_12_win.json"
                                  " --frames 2400 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Level end: level_12 success 1 type parkour"), std::string::npos) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << "a won level logs no error:\n" << out;
  EXPECT_EQ(out.find("unresolved"), std::string::npos) << out;
  EXPECT_EQ(out.find("call skipped"), std::string::npos) << out;
  EXPECT_NE(out.find("LoadStage: RunB (RunStageController)"), std::string::npos);
  ExpectOneWinKept(dir.path(), id, 1200);
}

}  // namespace

namespace {

// Back Alley: the win script strikes both enemies dead and reaches the flag;
// the lose script drops the player to its death in the first alley.
struct BackAlleyRun {
  testing_support::TempDir dir;
  int rc = -1;
  std::string out;
  // An empty script plays nothing yet.
  explicit BackAlleyRun(const std::string& script, const std::string& extra = "") {
    if (!script.empty()) Play(script, extra);
  }
  // Plays again on the same data folder.
  void Play(const std::string& script, const std::string& extra = "") {
    const auto r = RunGame("--headless --scene level_4 --autoplay tests/e2e/scripts/" + script +
                               " --frames 2400 --data-dir " + dir.path().string() + extra,
                           env);
    rc = r.exitCode;
    out = r.output;
  }
  // "NAME=value ..." for the runs.
  std::string env;
  void SetInt(const std::string& key, int value) {
    std::filesystem::create_directories(dir.path());
    ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
    engine::Settings::SetInt(key, value);
    engine::Settings::Save();
    engine::Settings::Close();
  }
  int Wins(const std::string& id) { return testing_support::SavedWins(dir.path(), id); }
  int Money() { return testing_support::StoredMoney(dir.path()); }
};

TEST(BackAlley, TheWinScriptKillsEveryEnemyAndReachesTheFlag) {
  const std::string id = LevelRecord("level_4").value("internalId", "");
  ASSERT_FALSE(id.empty());
  BackAlleyRun run("level_4_win.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_NE(run.out.find("Level end: level_4 success 1 type parkour"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("OnPlayerDeath"), std::string::npos);
  EXPECT_EQ(run.Wins(id), 1);
  EXPECT_EQ(run.Money(), 600);  // a first parkour win at difficulty 0
}

TEST(BackAlley, TheLoseScriptDiesInTheDropAndBooksNothing) {
  const std::string id = LevelRecord("level_4").value("internalId", "");
  BackAlleyRun run("level_4_lose.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  const size_t death = run.out.find("OnPlayerDeath Slowmotion");
  const size_t end = run.out.find("Level end: level_4 success 0 type parkour");
  ASSERT_NE(death, std::string::npos) << run.out;
  ASSERT_NE(end, std::string::npos) << run.out;
  EXPECT_LT(death, end);
  EXPECT_EQ(run.out.find("success 1"), std::string::npos);
  EXPECT_LT(run.Wins(id), 1);
  EXPECT_EQ(run.Money(), 0);
}

// The win screen's doubled reward, paid by the ad stand-in a frame after the
// press, once per win screen; a failed video pays nothing.
TEST(BackAlley, TheDoubledRewardPaysTheRewardAgainOncePerWinScreen) {
  const std::string id = LevelRecord("level_4").value("internalId", "");
  testing_support::TempDir shots;
  const std::string shot = (shots / "win.png").string();
  BackAlleyRun run("level_4_x2.json", " --screenshot " + shot);
  ASSERT_EQ(run.rc, 0) << run.out;
  {
    // The win window (white) with its yellow title and reward in the middle.
    engine::Surface pic;
    ASSERT_TRUE(pic.LoadPNG(shot));
    int white = 0, yellow = 0;
    for (int y = pic.height() / 5; y < pic.height() * 4 / 5; ++y)
      for (int x = pic.width() / 5; x < pic.width() * 4 / 5; ++x) {
        uint32_t p = pic.At(x, y);
        int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (r > 235 && g > 235 && b > 235) ++white;
        else if (r > 235 && g > 190 && g < 230 && b < 110) ++yellow;
      }
    EXPECT_GT(white, pic.width() * pic.height() / 5) << "no win window";
    EXPECT_GT(yellow, 2000) << "no title or reward";
  }
  EXPECT_NE(run.out.find("Level end: level_4 success 1 type parkour"), std::string::npos) << run.out;
  // The win screen names the level and the one after it.
  EXPECT_NE(run.out.find(id + " + "), std::string::npos) << run.out;
  EXPECT_EQ(run.Wins(id), 1);
  EXPECT_EQ(run.Money(), 1200);
  // A second win pays half (300), doubled.
  run.Play("level_4_x2.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_EQ(run.Money(), 1800);

  // With no ad to show the request is refused and nothing is paid.
  BackAlleyRun failing("");
  failing.env = "TUMBLER_AD_NO_FILL=1";
  failing.Play("level_4_x2.json");
  ASSERT_EQ(failing.rc, 0) << failing.out;
  EXPECT_NE(failing.out.find("Doubled reward: the ad service refused"), std::string::npos) << failing.out;
  EXPECT_EQ(failing.Money(), 600);
}

// Two quick presses open the pause menu once; the vibration switch is stored;
// continue gives the run back, and it still wins.
TEST(BackAlley, ThePauseScriptPausesOnceSwitchesVibrationOffAndWins) {
  BackAlleyRun run("level_4_pause.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  const size_t open = run.out.find("Pause menu open");
  const size_t closed = run.out.find("Pause menu closed");
  const size_t end = run.out.find("Level end: level_4 success 1 type parkour");
  ASSERT_NE(open, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Pause menu open", open + 1), std::string::npos) << run.out;
  ASSERT_NE(closed, std::string::npos) << run.out;
  ASSERT_NE(end, std::string::npos) << run.out;
  EXPECT_LT(open, closed);
  EXPECT_LT(closed, end);
  ASSERT_TRUE(engine::Settings::Open(run.dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("vibrateOn", -1), 0);
  engine::Settings::Close();
}

// Dark dimmer over the scene and the white lose window in the middle.
TEST(BackAlley, TheLoseScriptEndsOnTheLoseScreen) {
  testing_support::TempDir shots;
  const std::string shot = (shots / "lose.png").string();
  BackAlleyRun run("level_4_lose.json", " --screenshot " + shot);
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_NE(run.out.find("success 0"), std::string::npos) << run.out;
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  int white = 0, red = 0;
  for (int y = pic.height() * 3 / 10; y < pic.height() * 7 / 10; ++y)
    for (int x = pic.width() / 5; x < pic.width() * 4 / 5; ++x) {
      uint32_t p = pic.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 235 && g > 235 && b > 235) ++white;
      else if (r > 200 && g < 140 && b < 120) ++red;  // the title
    }
  const int area = (pic.height() * 2 / 5) * (pic.width() * 3 / 5);
  EXPECT_GT(white, area / 2) << "no lose window";
  EXPECT_GT(red, 500) << "no lose title";
}

}  // namespace

namespace {

// Market Run: fire, burning crates, a barrel chain the zapper sets off, mines,
// saws, a cannon and a driven zipline over the fire. The win script jumps the
// pits; the lose script drops short into the fire pit and dies in its hazards.
struct MarketRun {
  testing_support::TempDir dir;
  int rc = -1;
  std::string out;
  explicit MarketRun(const std::string& script) {
    out = RunGame("--headless --scene level_5 --autoplay tests/e2e/scripts/" + script + " --frames 2400 --data-dir " +
                      dir.path().string(),
                  &rc);
  }
};

TEST(MarketRunLevel, TheWinScriptJumpsThePitsToTheFlagWhileTheBarrelsGoOff) {
  const std::string id = LevelRecord("level_5").value("internalId", "");
  ASSERT_FALSE(id.empty());
  MarketRun run("level_5_win.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  EXPECT_NE(run.out.find("Level end: level_5 success 1 type parkour"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Explosive Barrel0"), std::string::npos) << "the zapper set the chain off";
  EXPECT_NE(run.out.find("Explosive Barrel2"), std::string::npos);
  EXPECT_EQ(run.out.find("OnPlayerDeath"), std::string::npos);
  EXPECT_EQ(run.out.find("[E]"), std::string::npos) << run.out;
  ExpectOneWinKept(run.dir.path(), id, 600);
}

TEST(MarketRunLevel, TheLoseScriptDiesInTheHazardsAndBooksNothing) {
  const std::string id = LevelRecord("level_5").value("internalId", "");
  MarketRun run("level_5_lose.json");
  ASSERT_EQ(run.rc, 0) << run.out;
  const size_t death = run.out.find("OnPlayerDeath Slowmotion");
  const size_t end = run.out.find("Level end: level_5 success 0 type parkour");
  ASSERT_NE(death, std::string::npos) << run.out;
  ASSERT_NE(end, std::string::npos) << run.out;
  EXPECT_LT(death, end);
  EXPECT_EQ(run.out.find("success 1"), std::string::npos);
  const engine::Json save = ReadJson(run.dir / "data.txt");
  if (save.is_object())
    for (const auto& l : save["levels"])
      if (l.value("id", "") == id) EXPECT_LT(l.value("wins", 0), 1);
  ASSERT_TRUE(engine::Settings::Open(run.dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("money"), 0);
  engine::Settings::Close();
}

}  // namespace
