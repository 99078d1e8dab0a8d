// The platform services' local stand-ins as the game binary uses them:
// analytics lines after a won level, remote settings from a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/GameProcess.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const char* kWin = "--headless --scene level_0 --autoplay tests/e2e/scripts/level_0_win.json --frames 1300";

TEST(ServicesHeadless, AWonLevelLeavesItsEndAndTheMoneyInTheAnalyticsLog) {
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame(std::string(kWin) + " --data-dir " + dir.path().string(), &rc);
  ASSERT_EQ(rc, 0) << out;
  const std::string log = ReadAll(dir / "analytics.jsonl");
  const size_t end = log.find(
      R"({"type":"event","name":"level_end_v0_4","parameters":{"levelName":"level_0","success":1,"levelType":"tutorial"}})");
  ASSERT_NE(end, std::string::npos) << log;
  EXPECT_NE(log.find(R"({"type":"user_property","name":"money","value":")"), std::string::npos) << log;
  size_t at = 0;
  for (const char* step : {"Start remote config", "RemoteConfig - set defaults", "Fetching data...",
                           "Successfuly fetched remote config", "Type: GameRemoteConfig", "adShowRate: 80"}) {
    const size_t next = out.find(step, at);
    ASSERT_NE(next, std::string::npos) << step << "\n" << out;
    at = next;
  }
}

TEST(ServicesHeadless, RemoteSettingsComeFromTheServerOnceInSixHoursExceptInDevelopment) {
  testing_support::LocalHttpServer server;
  server.routes["/settings.json"] = {200, R"({"gameConfig":{"adShowRate":120}})"};
  server.Start();
  testing_support::TempDir dir;
  const std::string env = "TUMBLER_REMOTE_CONFIG_URL=" + server.Url("/settings.json");
  // Paced to the wall clock: five seconds leave the loopback answer ample time.
  const std::string args = "--headless --realtime --scene main_menu --frames 300 --data-dir " + dir.path().string();
  struct Run {
    const char* flags;
    int requestsAfter;
  };
  for (Run run : {Run{"", 1}, Run{"", 1}, Run{" --dev", 2}}) {
    const auto [rc, out] = RunGame(args + run.flags, env);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("adShowRate: 120"), std::string::npos) << out;
    EXPECT_EQ(server.requests(), run.requestsAfter) << run.flags;
  }
}

}  // namespace
