// The game binary against our master server, as a player would run it online.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "engine/Log.h"
#include "online/server/MasterServer.h"
#include "online/transport/ENetLibrary.h"
#include "e2e/GameProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

class OnlineHeadless : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ENetLibrary::Initialize()); }
  void TearDown() override { ENetLibrary::Deinitialize(); }
  // The game in the menu, online against a master server of this process.
  std::string RunAgainstServer(const std::string& args, int* code) {
    MasterServerOptions options;
    options.port = 0;
    options.bindAddress = "127.0.0.1";
    options.stateFile = dir / "server.sqlite";
    MasterServer server(options);
    if (!server.Start()) return "the master server did not start";
    std::atomic<bool> stop{false};
    std::thread serving([&] { server.Run(stop); });
    const std::string out = RunGame("--headless --realtime --scene main_menu --server 127.0.0.1:" +
                                        std::to_string(server.Port()) + " " + args + " --data-dir " +
                                        (dir / "game").string(),
                                    code);
    stop = true;
    serving.join();
    server.Stop();
    return out;
  }
  testing_support::TempDir dir;
};

TEST_F(OnlineHeadless, ConnectsJoinsAndLogsInAsGuest) {
  engine::LogCapture log;
  int code = -1;
  const std::string out = RunAgainstServer("--frames 240", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("GameTransport Connected! (127.0.0.1)"), std::string::npos) << out;
  EXPECT_NE(out.find("Login! 1 "), std::string::npos) << out;
  EXPECT_NE(out.find("Login info from the server!"), std::string::npos) << out;
  EXPECT_TRUE(log.Contains("joined with version 1"));
  EXPECT_TRUE(log.Contains("logged in to account 1"));
}

TEST_F(OnlineHeadless, WithoutAServerItKeepsTryingAndFinishesItsFrames) {
  // A free port nobody answers on.
  uint16_t port;
  {
    MasterServerOptions options;
    options.port = 0;
    options.bindAddress = "127.0.0.1";
    options.stateFile = dir / "probe.sqlite";
    MasterServer probe(options);
    ASSERT_TRUE(probe.Start());
    port = probe.Port();
  }
  int code = -1;
  const std::string out = RunGame("--headless --realtime --scene main_menu --server 127.0.0.1:" + std::to_string(port) +
                                      " --frames 150 --data-dir " + (dir / "game").string(),
                                  &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Connecting to 127.0.0.1:" + std::to_string(port) + "..."), std::string::npos) << out;
  EXPECT_EQ(out.find("GameTransport Connected!"), std::string::npos);
  EXPECT_NE(out.find("Stopped after 150 frames"), std::string::npos) << out;
}

// A fresh guest in the menu gets the name window; a 3-letter name is refused
// there and not sent, a good one is stored by the server and closes the window.
TEST_F(OnlineHeadless, AFreshGuestPicksAUserNameInTheMenu) {
  int code = -1;
  const std::string out = RunAgainstServer("--autoplay tests/e2e/scripts/menu_pick_username.json --frames 360", &code);
  EXPECT_EQ(code, 0) << out;
  const size_t opened = out.find("Show True False");
  ASSERT_NE(opened, std::string::npos) << "the name window opened\n" << out;
  EXPECT_NE(out.find("Show False True", opened), std::string::npos) << "and closed on the accepted name\n" << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "server.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT username FROM accounts", -1, &st, nullptr), SQLITE_OK);
  std::vector<std::string> names;
  while (sqlite3_step(st) == SQLITE_ROW)
    if (auto* t = sqlite3_column_text(st, 0)) names.emplace_back(reinterpret_cast<const char*>(t));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(names, std::vector<std::string>{"abcd_1"}) << "the short name never reached the server";
}

}  // namespace
