// The platform services' local stand-ins as the game binary uses them:
// analytics lines after a won level, remote settings from a loopback server.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/save/GameDataContainer.h"
#include "e2e/GameProcess.h"
#include "engine/Reflect.h"
#include "engine/Settings.h"
#include "engine/render/SoftwareRasterizer.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

// Runs the game with local replacements for analytics, remote settings, ads and the rating panel,
// and checks the traces they leave in the log, analytics.jsonl, settings.db, a screenshot and the
// HTTP server's request count. The data directory carries state from one run to the next: the
// remote settings test reuses one for three runs on purpose, while the others start each run with
// a new one. The rating test fills its directory with a prepared save first.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Has no data directory; the callers append their own.
const char* kWin = "--headless --scene level_0 --autoplay tests/e2e/scripts/level_0_win.json --frames 1300";

TEST(ServicesHeadless, AWonLevelLeavesItsEndAndTheMoneyInTheAnalyticsLog) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame(std::string(kWin) + " --data-dir " + dir.path().string(), &rc);
  ASSERT_EQ(rc, 0) << out;
  const std::string log = ReadAll(dir / "analytics.jsonl");
  // Matches the whole event with its closing brace, so a changed key order, an extra parameter or
  // a quoted number would fail.
  const size_t end = log.find(
      R"({"type":"event","name":"level_end_v0_4","parameters":{"levelName":"level_0","success":1,"levelType":"tutorial"}})");
  ASSERT_NE(end, std::string::npos) << log;
  EXPECT_NE(log.find(R"({"type":"user_property","name":"money","value":")"), std::string::npos) << log;
  size_t at = 0;
  for (const char* step : {"Start remote config", "RemoteConfig - set defaults", "Fetching data...",
                           "Successfuly fetched remote config", "Type: GameRemoteConfig", "adShowRate: 80"}) {
    // Searching on from the last match makes the steps appear in this order, not merely somewhere
    // in the log.
    const size_t next = out.find(step, at);
    ASSERT_NE(next, std::string::npos) << step << "\n" << out;
    at = next;
  }
}

TEST(ServicesHeadless, RemoteSettingsComeFromTheServerOnceInSixHoursExceptInDevelopment) {
  testing_support::LocalHttpServer server;
  // 120 differs from the 80 that the test above sees, so finding it proves the value came from
  // this server.
  server.routes["/settings.json"] = {200, R"({"gameConfig":{"adShowRate":120}})"};
  server.Start();
  testing_support::TempDir dir;
  const std::string env = "TUMBLER_REMOTE_CONFIG_URL=" + server.Url("/settings.json");
  // Paced to the wall clock: five seconds leave the loopback answer ample time.
  const std::string args = "--headless --realtime --scene main_menu --frames 300 --data-dir " + dir.path().string();
  struct Run {
    const char* flags;
    // The total over all runs so far, not the requests of this run alone.
    int requestsAfter;
  };
  // The first run fetches. The second finds the stored settings in the same directory and prints
  // 120 without a request, so the count stays at 1. With --dev the third asks again and makes it
  // 2.
  for (Run run : {Run{"", 1}, Run{"", 1}, Run{" --dev", 2}}) {
    const auto [rc, out] = RunGame(args + run.flags, env);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("adShowRate: 120"), std::string::npos) << out;
    EXPECT_EQ(server.requests(), run.requestsAfter) << run.flags;
  }
}

TEST(ServicesHeadless, AScriptedSceneChangeAfterEightySecondsShowsTheAdThenTheThanks) {
  testing_support::TempDir dir;
  const std::string shot = (dir / "ad.png").string();
  // 85 s on the fixed clock: the change at 81 s, the thanks 2 s after the ad shows.
  const auto [rc, out] = RunGame("--headless --scene main_menu --autoplay tests/e2e/scripts/ad_after_80s.json --frames 5100"
                                 " --screenshot " + shot + " --data-dir " + dir.path().string(),
                                 "TUMBLER_AD_REVENUE=0.125");
  ASSERT_EQ(rc, 0) << out;
  // The first and last match coincide for one ad, but also for none, which the next assertion
  // rules out.
  EXPECT_EQ(out.find("Ad placeholder: interstitial"), out.rfind("Ad placeholder: interstitial")) << "one ad";
  ASSERT_NE(out.find("Ad placeholder: interstitial"), std::string::npos) << out;
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("ads_total_count"), 1);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("ads_total_earned"), 0.125f);
  engine::Settings::Close();
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  // Takes fractions of the picture's size, so x 0.5 on a width of 540 is column 270. Both must
  // stay below 1 to land inside.
  auto rgb = [&](float x, float y) {
    const uint32_t p = pic.At(static_cast<int>(x * pic.width()), static_cast<int>(y * pic.height()));
    return std::array<int, 3>{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  };
  const auto card = rgb(0.5f, 0.45f), backdrop = rgb(0.5f, 0.95f), toast = rgb(0.08f, 0.12f);
  EXPECT_TRUE(card[0] > 220 && card[2] < 60) << "the ad's orange card in the middle";
  EXPECT_TRUE(backdrop[2] > backdrop[0] + 30) << "its blue backdrop below";
  EXPECT_TRUE(toast[0] < 40 && toast[1] < 40) << "the dark thank-you toast at the top";
}

TEST(ServicesHeadless, AWinAsksForAReviewWithSixteenPassedLevelsAndNotWithFifteen) {
  // The run's own win of level_0 adds one, so 14 and 15 prepared levels end as 15 and 16 passed.
  for (int others : {14, 15}) {
    SCOPED_TRACE(others + 1);
    testing_support::TempDir dir;
    GameDataContainer save;
    for (int i = 0; i < others; ++i) {
      save.levels.emplace_back("passed_" + std::to_string(i));
      save.levels.back().wins = 1;
      save.levels.back().bestTime = 10;
    }
    {
      // The inner scope closes the file, so the save is fully written before the game reads it.
      std::ofstream f(dir / "data.txt", std::ios::binary);
      f << save.ToJson();
    }
    int rc = -1;
    const std::string out = RunGame(std::string(kWin) + " --data-dir " + dir.path().string(), &rc);
    ASSERT_EQ(rc, 0) << out;
    ASSERT_NE(out.find("Level end: level_0 success 1"), std::string::npos) << out;
    // Checks both directions: with 15 passed the panel must be absent from the log, with 16 it
    // must be there.
    EXPECT_EQ(out.find("Store rating panel shown") != std::string::npos, others + 1 == 16) << out;
  }
}

}  // namespace
