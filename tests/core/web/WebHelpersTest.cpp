/*
 * Exercises JSON fetching, JSON files, IP geolocation and service startup through the helpers'
 * singletons, with a local HTTP server standing in for the geolocation host. The fixture registers
 * canned replies, starts the server, initializes the utilities component and then points lookups
 * at that server. Requests answer through callbacks, so a test issues one and runs world frames
 * through Pump until the callback has left its mark. Tables pair each input with the result, error
 * kind or log text it must give. One test outside the fixture checks the text dump of a described
 * struct.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/web/IPManager.h"
#include "core/web/JSONManager.h"
#include "core/util/VExt.h"
#include "core/app/VelmorUtilsInstance.h"
#include "core/util/VUtils.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

struct Score {
  std::string name;
  int points = 0;
};
// nlohmann finds this through argument-dependent lookup, so it has to stay in Score's namespace.
// at() throws when a key is absent, so an incomplete record is not read as a default one.
void from_json(const nlohmann::json& j, Score& s) {
  j.at("name").get_to(s.name);
  j.at("points").get_to(s.points);
}
void to_json(nlohmann::json& j, const Score& s) { j = nlohmann::json{{"name", s.name}, {"points", s.points}}; }

class WebHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.routes["/score"] = {200, R"({"name":"ann","points":12})"};
    server.routes["/bad"] = {200, "this is not json"};
    server.routes["/json"] = {200, R"({"status": "success", "query": "203.0.113.9"})"};
    // The failure is only in the body: the HTTP status is still 200, so a lookup has to read the
    // status field to notice it.
    server.routes["/json/198.51.100.7"] = {200, R"({"status": "fail", "message": "reserved range"})"};
    server.routes["/json/192.0.2.1"] = {200, R"({"status": "success", "query": "192.0.2.1"})"};
    server.Start();
    auto* go = engine::Object::Create("Game");
    utils = go->AddComponent<VelmorUtilsInstance>();
    utils->Initialize();
    // The host is static, so setting it here redirects the lookups of the shared IPManager
    // instance.
    IPManager::serviceHost = server.Url("");
  }
  // Frames until pred holds, bounded by a deadline.
  bool Pump(const std::function<bool()>& pred) {
    // The deadline is wall-clock time and is looked at only between frames. The predicate is
    // tested first, so a callback that has already run needs no frame at all.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world.Frame(0.016f);
    }
    return true;
  }
  engine::World world;
  testing_support::LocalHttpServer server;
  VelmorUtilsInstance* utils = nullptr;
  testing_support::TempDir dir;
};

TEST_F(WebHelpersTest, InitializePublishesTheManagersInOrder) {
  EXPECT_EQ(VelmorUtilsInstance::instance, utils);
  ASSERT_NE(JSONManager::instance, nullptr);
  ASSERT_NE(IPManager::instance, nullptr);
  ASSERT_NE(VUtils::instance, nullptr);
  std::vector<std::string> order;
  // This is a reference to shared state, and the hooks capture the local order vector, so they are
  // cleared below before that vector goes away.
  auto& s = VelmorUtilsInstance::services();
  s.overlayUIInit = [&] { order.push_back("overlay"); };
  s.onlineServicesInit = [&](std::function<void(const std::string&)> done) {
    order.push_back("online");
    done("no network");
  };
  s.reviewManagerInit = [&] { order.push_back("review"); };
  s.analyticsInit = [&] { order.push_back("analytics"); };
  s.googleInit = [&] { order.push_back("signin"); };
  s.adManagerInit = [&] { order.push_back("ads"); };
  engine::LogCapture cap;
  // SetUp has already initialized once without these hooks; this second call is the one that fills
  // the vector.
  utils->Initialize();
  s = {};
  EXPECT_EQ(order, (std::vector<std::string>{"overlay", "online", "review", "analytics", "signin", "ads"}));
  EXPECT_TRUE(cap.Contains("no network"));
}

TEST_F(WebHelpersTest, JsonRecordsArriveOnTheMainThreadOrGoToTheErrorPath) {
  struct Case {
    std::string url;
    bool ok;
    bool parseError;
  };
  std::string file = (dir.path() / "score.json").string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is requested.
  std::ofstream(file) << R"({"name":"bob","points":3})";
  std::string badFile = (dir.path() / "bad.json").string();
  std::ofstream(badFile) << R"({"name":)";
  // One second against Pump's ten leaves room for a timed-out request to report its error first.
  JSONManager::instance->timeoutSeconds = 1;
  // A body that arrives but is not valid JSON must give the parse error, as with /bad and the
  // truncated file. A failed fetch or an unsupported address must give a plain one.
  for (const Case& c : {Case{server.Url("/score"), true, false}, Case{server.Url("/missing"), false, false},
                        Case{server.Url("/bad"), false, true}, Case{server.Url("/hang"), false, false},
                        Case{"file://" + file, true, false}, Case{"file://" + badFile, false, true},
                        Case{"file://" + file + ".none", false, false}, Case{"ftp://127.0.0.1/x", false, false},
                        Case{"/etc/passwd", false, false}}) {
    std::optional<Score> got;
    int errors = 0;
    bool parseError = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = true;
    JSONManager::instance->GetJSONDataFromWWW<Score>(
        c.url,
        [&](const Score& s) {
          got = s;
          onMain = std::this_thread::get_id() == mainThread;
        },
        [&](const JSONDataError& e) {
          ++errors;
          // The pointer form of dynamic_cast yields null for other error types instead of
          // throwing.
          parseError = dynamic_cast<const JSONDataParseError*>(&e) != nullptr;
          onMain = std::this_thread::get_id() == mainThread;
        });
    ASSERT_TRUE(Pump([&] { return got.has_value() || errors > 0; })) << c.url;
    EXPECT_TRUE(onMain);
    EXPECT_EQ(got.has_value(), c.ok) << c.url;
    EXPECT_EQ(errors, c.ok ? 0 : 1) << c.url;
    EXPECT_EQ(parseError, c.parseError) << c.url;
  }
}

TEST_F(WebHelpersTest, JsonFilesRoundTrip) {
  std::string path = (dir.path() / "out.json").string();
  EXPECT_FALSE(JSONManager::LoadJSONFromFile<Score>(path).has_value());
  ASSERT_TRUE(JSONManager::SaveJSONToFile(path, Score{"cy", 9}, true));
  auto back = JSONManager::LoadJSONFromFile<Score>(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->name, "cy");
  EXPECT_EQ(back->points, 9);
  // Opening for output truncates the saved record, leaving an unfinished array. The file still
  // exists, so loading must fail on its content this time, not on a missing path as above.
  std::ofstream(path) << "[1,";
  EXPECT_FALSE(JSONManager::LoadJSONFromFile<Score>(path).has_value());
  EXPECT_TRUE(VUtils::FileExists(path));
  EXPECT_FALSE(VUtils::FileExists(path + ".x"));
}

TEST_F(WebHelpersTest, GeoLookupsAcceptOnlyIpLiterals) {
  struct Case {
    bool own;
    std::string ip;
    std::optional<std::string> query;
    const char* log;
  };
  for (const Case& c : {Case{true, "", "203.0.113.9", "IPManager loaded data [203.0.113.9]"},
                        Case{false, "192.0.2.1", "192.0.2.1", "IPManager loaded data [192.0.2.1]"},
                        Case{false, "198.51.100.7", std::nullopt, "reported an error"},
                        Case{false, "10.0.0.1", std::nullopt, "IPManager data load error"},
                        Case{false, "../score", std::nullopt, "not an IP address"},
                        Case{false, "1.2.3.4/../../score", std::nullopt, "not an IP address"}}) {
    engine::LogCapture cap;
    // Kept apart from info because an empty optional is itself a valid answer, so info alone could
    // not show that the callback ran.
    bool called = false;
    std::optional<GeoLocationInfo> info;
    GeoLocationRequest req;
    req.useOwnIp = c.own;
    req.ip = c.ip;
    req.callback = [&](const std::optional<GeoLocationInfo>& i) {
      called = true;
      info = i;
    };
    IPManager::instance->GetGeoLocation(req);
    ASSERT_TRUE(Pump([&] { return called; })) << c.ip;
    EXPECT_EQ(info.has_value(), c.query.has_value()) << c.ip;
    if (info && c.query) EXPECT_EQ(info->query, *c.query);
    EXPECT_TRUE(cap.Contains(c.log)) << c.ip;
  }
  EXPECT_TRUE(IPManager::IsIpLiteral("::1"));
  EXPECT_FALSE(IPManager::IsIpLiteral("example"));
}

struct Dumped {
  int lives = 3;
  std::string title = "hi";
  // The calls chain from left to right, and the expected dump lists the fields in that same order.
  static void Describe(engine::Fields<Dumped> f) { f("lives", &Dumped::lives)("title", &Dumped::title); }
};

TEST(VExtTest, DumpListsTypeAndFields) {
  EXPECT_EQ(VExt::DumpPropsFields(Dumped{}), "Type: Dumped\nlives: 3\ntitle: hi");
}

}  // namespace
