// The analytics wrapper on our local service: the game booted headless on a
// temp data folder, remote settings from real files or a loopback server.
#include "online/MAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/App.h"
#include "engine/Files.h"
#include "engine/render/Material.h"
#include "levels/game/Economy.h"
#include "levels/game/MGame.h"
#include "online/Network.h"
#include "online/services/IAnalyticsService.h"
#include "online/services/LocalAnalyticsService.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

using testing_support::GameFixture;
using testing_support::TempDir;

// A file that cannot be opened gives an empty string, not an error, so callers print the log when
// an expected entry is missing.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Ownership goes to IAnalyticsService; the returned pointer only looks at the service and must not
// be used once another one is set. Call this before building the game, which uses the current
// service as it boots.
LocalAnalyticsService* UseService(LocalAnalyticsService::Options o) {
  auto service = std::make_unique<LocalAnalyticsService>(std::move(o));
  LocalAnalyticsService* raw = service.get();
  IAnalyticsService::SetCurrent(std::move(service));
  return raw;
}

LocalAnalyticsService* UseDocumentAt(const std::string& url) {
  LocalAnalyticsService::Options o;
  o.remote.url = url;
  return UseService(std::move(o));
}

// Steps until the settings have been applied (the dump is logged); bounded
// far beyond any local fetch, so a loaded machine only takes longer.
bool StepUntilApplied(GameFixture& game) {
  // The bound counts frames, not seconds. Running out returns false, so a fetch that never ends
  // fails the test instead of hanging it.
  for (int i = 0; i < 200000; ++i) {
    if (game.log().Contains("Type: GameRemoteConfig")) return true;
    game.Step();
  }
  return false;
}

struct DocCase {
  const char* name;
  const char* document;
  bool parseError;  // "Error parsing remote config: " is logged
  // The default is 80, so the documents use 120 to show that a value was really taken from them.
  float adShowRate;
  float snow;
};

TEST(MAnalyticsTest, RemoteSettingsApplyOrFallBackToDefaults) {
  // Parsing is all or nothing: a gadsme_on of the wrong type also throws away the valid 120 beside
  // it, and the rate stays at 80. A document that is not JSON at all gives the defaults without
  // the parse error. The theme is matched by exact case, so only new_year brings snow.
  const DocCase cases[] = {
      {"good", R"({"gadsme_on":true,"gameConfig":{"adShowRate":120,"passedLevelsToAskReview":3}})", false, 120, 0},
      {"settings as text", R"({"gameConfig":"{\"adShowRate\":120}"})", false, 120, 0},
      {"missing members", R"({"gameConfig":{}})", false, 80, 0},
      {"settings not JSON", R"({"gameConfig":"not json"})", true, 80, 0},
      {"wrong type", R"({"gameConfig":{"adShowRate":"soon"}})", true, 80, 0},
      {"gadsme not a bool", R"({"gadsme_on":"maybe","gameConfig":{"adShowRate":120}})", true, 80, 0},
      {"document not JSON", "{not json", false, 80, 0},
      {"new_year", R"({"gameConfig":{"event_theme":"new_year"}})", false, 80, 1},
      {"New_Year", R"({"gameConfig":{"event_theme":"New_Year"}})", false, 80, 0},
      {"empty theme", R"({"gameConfig":{"event_theme":""}})", false, 80, 0},
  };
  for (const DocCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir files;
    Write(files / "remote.json", c.document);
    UseDocumentAt("file://" + (files / "remote.json").string());
    GameFixture game("main_menu");
    ASSERT_TRUE(game.booted()) << game.bootError();
    ASSERT_TRUE(StepUntilApplied(game));
    EXPECT_EQ(game.log().Contains("Error parsing remote config: "), c.parseError);
    EXPECT_EQ(MGame::remoteConfig.adShowRate, c.adShowRate);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_SnowIntensity"), c.snow);
    // After a parse error the other settings must hold their defaults too, not a mix of old and
    // new values.
    if (c.parseError) {
      EXPECT_EQ(MGame::remoteConfig.adFreeFromAppStart, 40);
      EXPECT_EQ(MGame::remoteConfig.passedLevelsToAskReview, 15);
      EXPECT_FALSE(MGame::remoteConfig.forceInternetToGetMoney);
    }
    // The steps in their order, then the dump.
    int at = -1;
    for (const char* step : {"Start remote config", "RemoteConfig - set defaults", "Fetching data...",
                             "Successfuly fetched remote config", "Type: GameRemoteConfig"}) {
      // Each search begins one entry after the last hit, so a step logged too early is not found
      // and the order is proved along with the presence.
      const int next = game.log().IndexOf(step, at + 1);
      EXPECT_GT(next, at) << step;
      at = next;
    }
  }
}

TEST(MAnalyticsTest, GadsmeIsLoggedAsTrueOrFalse) {
  TempDir files;
  Write(files / "remote.json", R"({"gadsme_on":true})");
  UseDocumentAt("file://" + (files / "remote.json").string());
  GameFixture game("main_menu");
  ASSERT_TRUE(StepUntilApplied(game));
  // The value follows the name with no separator and is written with a capital letter.
  EXPECT_TRUE(game.log().Contains("gadsme_onTrue"));
}

// With the dependency check failed, set-up never finishes: no settings are fetched, and reports
// leave no file behind. The game itself still boots and runs on the default settings.
TEST(MAnalyticsTest, AnUnavailableServiceLogsItsStatusAndReportsNothing) {
  LocalAnalyticsService::Options o;
  o.status = DependencyStatus::UnavailableMissing;
  LocalAnalyticsService* service = UseService(std::move(o));
  GameFixture game("main_menu");
  ASSERT_TRUE(game.booted()) << game.bootError();
  service->Drain();
  game.Step(30);
  EXPECT_TRUE(game.log().Contains("UnavailableMissing"));
  EXPECT_FALSE(game.log().Contains("Start remote config"));
  EXPECT_FALSE(MAnalytics::inst.load()->isSetup);
  // Changing the money is a report as well, so three kinds are tried before the file is looked
  // for.
  Economy::instance()->set_money(1234);
  MAnalytics::Analytics_OnLevelEnd("level_0", true, "tutorial");
  MAnalytics::Analytics_LogSocialButtonClick("social_0");
  EXPECT_FALSE(std::filesystem::exists(game.dataDir() / "analytics.jsonl"));
  EXPECT_EQ(MGame::remoteConfig.adShowRate, 80);
}

TEST(MAnalyticsTest, ReportsGoToTheLogInCallOrderAndTheTokenNowhere) {
  // The document does not exist on purpose. A failed fetch still ends with settings being applied,
  // so StepUntilApplied returns and reporting works as usual.
  LocalAnalyticsService* service = UseDocumentAt("file:///nonexistent/remote.json");
  GameFixture game("main_menu");
  service->Drain();
  ASSERT_TRUE(StepUntilApplied(game));
  Economy::instance()->set_money(4321);
  MAnalytics::Analytics_OnLevelEnd("level_2", false, "tutorial");
  MAnalytics::Analytics_LogSocialButtonClick("social_0");
  Network::screens().setAnalyticsUserId("1042");  // what the online client does after a sign-in
  const std::string log = ReadAll(game.dataDir() / "analytics.jsonl");
  EXPECT_NE(log.find(R"({"type":"subscribe","topic":"topic_0"})"), std::string::npos) << log;
  EXPECT_NE(log.find(R"({"type":"user_id","id":"1042"})"), std::string::npos) << log;
  // The whole JSON line is searched for, which fixes the types too: money is written as the text
  // "4321", while the false success of the level becomes the number 0.
  const size_t money = log.find(R"({"type":"user_property","name":"money","value":"4321"})");
  const size_t level = log.find(
      R"({"type":"event","name":"level_end_v0_4","parameters":{"levelName":"level_2","success":0,"levelType":"tutorial"}})");
  const size_t social = log.find(R"({"type":"event","name":"social_button_click","parameters":{"social":"social_0"}})");
  ASSERT_NE(money, std::string::npos) << log;
  ASSERT_NE(level, std::string::npos) << log;
  ASSERT_NE(social, std::string::npos) << log;
  // Positions in the file stand for time: money was set first, then the level ended, then the
  // button was clicked.
  EXPECT_LT(money, level);
  EXPECT_LT(level, social);
  EXPECT_TRUE(game.log().Contains("received a registration token"));
  // The game log may say that a token arrived, but the analytics file must not even contain the
  // word.
  EXPECT_EQ(log.find("token"), std::string::npos) << log;
}

// No game is booted here, so the test does by hand what the fixture does elsewhere: it picks the
// data folder, sets the static instance and removes the service at the end.
TEST(MAnalyticsTest, ReportsBeforeSetUpAreDropped) {
  TempDir dir;
  engine::Files::SetDataDir(dir.path());
  LocalAnalyticsService* service = UseDocumentAt("file:///nonexistent/remote.json");
  {
    auto analytics = std::make_shared<MAnalytics>();
    MAnalytics::inst = analytics.get();
    // The instance exists but is not set up, so this report is lost for good. Were it kept and
    // sent later, the 10 would turn up in the file beside the 20.
    MAnalytics::Analytics_ReportMoney(10);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
    analytics->Init();
    service->Drain();
    EXPECT_TRUE(analytics->isSetup);
    MAnalytics::Analytics_ReportMoney(20);
  }
  const std::string log = ReadAll(dir / "analytics.jsonl");
  // The quotes belong to the search, so a 10 inside a longer number does not count as a match.
  EXPECT_EQ(log.find("\"10\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"20\""), std::string::npos) << log;
  IAnalyticsService::SetCurrent(nullptr);
}

// Each report catches its own failure and logs it under its own prefix, so a broken analytics file
// cannot stop the code that sent the report.
TEST(MAnalyticsTest, AFailingReportLogsItsPrefixAndPlayGoesOn) {
  LocalAnalyticsService* service = UseDocumentAt("file:///nonexistent/remote.json");
  GameFixture game("main_menu");
  service->Drain();
  ASSERT_TRUE(StepUntilApplied(game));
  // The log's place is taken by a folder: every write fails.
  std::filesystem::remove(game.dataDir() / "analytics.jsonl");
  // The file has to be removed first, because a folder cannot be created where a file already
  // stands.
  std::filesystem::create_directory(game.dataDir() / "analytics.jsonl");
  const std::pair<const char*, std::function<void()>> reports[] = {
      {"MAnalytics LogLevelEnd error: ", [] { MAnalytics::Analytics_OnLevelEnd("level_0", true, "tutorial"); }},
      {"MAnalytics RepoertMoney error: ", [] { MAnalytics::Analytics_ReportMoney(5); }},
      {"MAnalytics LogSocialButton error: ", [] { MAnalytics::Analytics_LogSocialButtonClick("social_0"); }},
  };
  for (const auto& [prefix, report] : reports) {
    EXPECT_NO_THROW(report());
    // Exactly one entry for each report: the failure is neither swallowed nor logged again by a
    // retry.
    EXPECT_EQ(game.log().Count(prefix), 1) << prefix;
  }
  game.Step(3);
}

TEST(MAnalyticsTest, FetchFailureGivesTheKeptCopyOrTheDefaults) {
  TempDir files;
  const std::string url = "file://" + (files / "remote.json").string();
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept copy" : "no copy");
    TempDir data;
    // The kept copy names the same url and holds 99, a value found neither in the defaults nor in
    // the other documents, so the result shows where the setting came from.
    if (kept)
      Write(data / "remote_config_cache.json",
            R"({"fetchTime":0,"url":")" + url + R"(","values":{"gameConfig":{"adShowRate":99}}})");
    UseDocumentAt(url);  // no file there: the fetch fails
    GameFixture game("main_menu", data.path().string());
    ASSERT_TRUE(StepUntilApplied(game));
    EXPECT_EQ(MGame::remoteConfig.adShowRate, kept ? 99 : 80);
    EXPECT_FALSE(game.log().Contains("Error parsing remote config: "));
  }
}

// The three runs share one data folder, so the copy fetched by the first is there for the next.
// The second run uses it and the count stays at 1; the development run asks the server again and
// makes it 2.
TEST(MAnalyticsTest, WithinTheCacheExpirationNothingIsRequestedExceptInDevelopment) {
  testing_support::LocalHttpServer server;
  server.routes["/rc.json"] = {200, R"({"gameConfig":{"adShowRate":120}})"};
  server.Start();
  TempDir data;
  struct Run {
    bool dev;
    int requestsAfter;
  };
  for (Run run : {Run{false, 1}, Run{false, 1}, Run{true, 2}}) {
    // Set before the game boots, since the fetch that depends on it starts during set-up.
    App::isEditor = run.dev;
    UseDocumentAt(server.Url("/rc.json"));
    {
      GameFixture game("main_menu", data.path().string());
      ASSERT_TRUE(StepUntilApplied(game));
      EXPECT_EQ(MGame::remoteConfig.adShowRate, 120);
      EXPECT_TRUE(game.log().Contains("adShowRate: 120"));
    }
    // The server counts over all runs, so the expected numbers are totals, not requests per run.
    EXPECT_EQ(server.requests(), run.requestsAfter);
  }
  // The flag is static and would otherwise leave later tests in development mode.
  App::isEditor = false;
}

}  // namespace
