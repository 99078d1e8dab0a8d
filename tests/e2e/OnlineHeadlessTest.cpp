// The game binary against our master server, as a player would run it online.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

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
  testing_support::TempDir dir;
};

TEST_F(OnlineHeadless, ConnectsJoinsAndLogsInAsGuest) {
  engine::LogCapture log;
  MasterServerOptions options;
  options.port = 0;
  options.bindAddress = "127.0.0.1";
  options.stateFile = dir / "server.sqlite";
  MasterServer server(options);
  ASSERT_TRUE(server.Start());
  std::atomic<bool> stop{false};
  std::thread serving([&] { server.Run(stop); });

  int code = -1;
  const std::string out = RunGame("--headless --realtime --scene main_menu --server 127.0.0.1:" +
                                      std::to_string(server.Port()) + " --frames 240 --data-dir " +
                                      (dir / "game").string(),
                                  &code);
  stop = true;
  serving.join();
  server.Stop();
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

}  // namespace
