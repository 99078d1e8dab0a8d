// The game binary against our master server, as a player would run it online.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <memory>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/Log.h"
#include "online/server/MasterServer.h"
#include "online/transport/ENetLibrary.h"
#include "e2e/GameProcess.h"
#include "online/MasterTestClient.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

// Runs a real master server on a thread of the test process and the game as a separate process
// that connects to it over loopback. StartServer must come before RunGameOnline, which reads the
// port from the running server, and StopServer ends the thread before the server is destroyed. The
// tests then compare several views of one session: the game's output, the server's log, its SQLite
// file, a second client and a screenshot.
class OnlineHeadless : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ENetLibrary::Initialize()); }
  void TearDown() override {
    // Runs even after a failed assertion has left the test early, and before ENet is shut down
    // under the server. It does nothing if the test has already stopped the server.
    StopServer();
    ENetLibrary::Deinitialize();
  }
  // A master server of this process, served on its own thread.
  bool StartServer() {
    MasterServerOptions options;
    // Port 0 lets the system choose a free port; Port() tells which one it was.
    options.port = 0;
    options.bindAddress = "127.0.0.1";
    options.stateFile = dir / "server.sqlite";
    server = std::make_unique<MasterServer>(options);
    if (!server->Start()) return false;
    // Cleared before the thread starts, since a previous StopServer leaves it true and Run would
    // see that.
    stop = false;
    serving = std::thread([this] { server->Run(stop); });
    return true;
  }
  void StopServer() {
    if (!server) return;
    // The order matters: raise the flag, wait for Run to return, and only then stop and destroy
    // the server that the thread was using.
    stop = true;
    if (serving.joinable()) serving.join();
    server->Stop();
    server.reset();
  }
  // The game in the menu, online against that server.
  std::string RunGameOnline(const std::string& args, int* code) {
    return RunGame("--headless --realtime --scene main_menu --server 127.0.0.1:" + std::to_string(server->Port()) +
                       " " + args + " --data-dir " + (dir / "game").string(),
                   code);
  }
  std::string RunAgainstServer(const std::string& args, int* code) {
    // The message takes the place of the game's output and the code keeps the caller's -1, so the
    // exit code check fails and prints it.
    if (!StartServer()) return "the master server did not start";
    const std::string out = RunGameOnline(args, code);
    StopServer();
    return out;
  }
  // Declared first and so destroyed last, after the server that keeps its state file in it.
  testing_support::TempDir dir;
  std::unique_ptr<MasterServer> server;
  std::atomic<bool> stop{false};
  std::thread serving;
};

TEST_F(OnlineHeadless, ConnectsJoinsAndLogsInAsGuest) {
  // Captures this process's log, where the server writes; the game's own lines come back in the
  // output. It must exist before the server starts.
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
    // The probe only finds a port number. It is never run, and it is gone before the game starts.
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
  // The server has been stopped by now, so its file can be read without competing with it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "server.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT username FROM accounts", -1, &st, nullptr), SQLITE_OK);
  std::vector<std::string> names;
  // Accounts without a name give a null column and are skipped.
  while (sqlite3_step(st) == SQLITE_ROW)
    if (auto* t = sqlite3_column_text(st, 0)) names.emplace_back(reinterpret_cast<const char*>(t));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(names, std::vector<std::string>{"abcd_1"}) << "the short name never reached the server";
}

// A second player on the same server: its line with a colour tag reaches the
// game in the chat history and shows as typed, not red; the line the game's
// player types reaches the second player.
TEST_F(OnlineHeadless, ChatLinesGoBothWaysAndOthersTagsShowLiterally) {
  using namespace Net::Master;
  using net_test::PumpUntil;
  // The server is started directly, not through RunAgainstServer, because the second player must
  // be connected before the game starts and stay until it ends.
  ASSERT_TRUE(StartServer());
  net_test::MasterTestClient other;
  ENetTransportCore* t = &other.transport;
  other.transport.StartClient("127.0.0.1", server->Port());
  ASSERT_TRUE(PumpUntil([&] { return other.connected; }, {t}));
  // Every request waits for its answer before the next is sent: join, guest login, name, then
  // chat.
  other.transport.Send(CM_JoinInfo{1});
  ASSERT_TRUE(PumpUntil([&] { return !other.joins.empty(); }, {t}));
  other.transport.Send(CM_LoginAsGuest{"device-other"});
  ASSERT_TRUE(PumpUntil([&] { return !other.logins.empty() && !other.loginInfos.empty(); }, {t}));
  other.transport.Send(CM_SetUsername{"Other"});
  ASSERT_TRUE(PumpUntil([&] { return !other.names.empty(); }, {t}));
  const std::string tagged = "<color=#FF0000>RED RED RED RED RED</color>";
  other.transport.Send(CM_ChatMessage{tagged});
  ASSERT_TRUE(PumpUntil([&] { return !other.chats.empty(); }, {t}));
  // The server sends the line back to its author too, which confirmed that it was in before the
  // game starts. Only later lines matter below.
  other.chats.clear();

  std::atomic<bool> gameOver{false};
  // RunGameOnline blocks this thread, so the second player is pumped on another one to stay
  // connected and receive the game's line. Until the join, only that thread may touch the client.
  std::thread listening([&] { PumpUntil([&] { return gameOver.load(); }, {t}, {}, std::chrono::minutes(10)); });
  int code = -1;
  const std::string out = RunGameOnline("--autoplay tests/e2e/scripts/menu_chat.json --frames 540 --screenshot " +
                                            (dir / "chat.png").string(),
                                        &code);
  // Ended before any assertion can return, because destroying a thread that is still joinable
  // terminates the process.
  gameOver = true;
  listening.join();
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
  bool heard = false;
  for (const auto& c : other.chats) heard |= c.username == "abcd_1" && c.message == "hello from the menu";
  EXPECT_TRUE(heard) << "the game's line reached the other player\n" << out;

  // The chat panel's last two lines (x 25..515, y 836..876 of 540x960): the
  // other's above the game's, light text, none of it red.
  SDL_Surface* raw = IMG_Load((dir / "chat.png").string().c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(pic, nullptr);
  int light[2] = {0, 0}, red = 0;
  for (int y = 836; y < 876; ++y)
    for (int x = 25; x < 515; ++x) {
      const uint32_t p = static_cast<const uint32_t*>(pic->pixels)[y * pic->pitch / 4 + x];
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Rows 836 to 856 count for the upper line and 857 to 875 for the lower.
      if (r > 200 && g > 200 && b > 200) ++light[y < 857 ? 0 : 1];
      if (r > 170 && g < 90 && b < 90) ++red;
    }
  SDL_FreeSurface(pic);
  // Without its tags the other's message would have 19 characters, as many as the game's; with
  // them it has 42. The margin therefore depends on the tags being drawn.
  EXPECT_GT(light[0], light[1] + 100) << "the other's longer line, tags and all, above the game's";
  EXPECT_GT(light[1], 100) << "the game's own line";
  EXPECT_EQ(red, 0) << "the colour tag shows as text";
}

}  // namespace
