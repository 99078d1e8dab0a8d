// The game's master-server client against our master server on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <signal.h>
#include <thread>

#include "core/app/Game.h"
#include "core/app/GameMode.h"
#include "engine/Files.h"
#include "support/LocalHttpServer.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/locale/Localization.h"
#include "MasterTestClient.h"
#include "NetTestUtil.h"
#include "online/MGoogle.h"
#include "online/Network.h"
#include "online/server/MasterServer.h"
#include "online/services/LocalSignInService.h"
#include "ServerProcess.h"
#include "support/TempDir.h"

namespace {

using namespace Net::Master;
using net_test::Clock;
using net_test::MasterTestClient;

// What the client asked of the screens.
struct ScreenLog {
  // One default notification; the action is kept but not run, so a test can press the button
  // itself by calling it.
  struct Dialog {
    std::string text, button;
    std::function<void()> action;
  };
  std::vector<Dialog> dialogs;
  std::vector<MFormat::ChatLine> chat;
  // Besides being a counter, clears tells LoggedIn() that the chat history of a login has arrived.
  int clears = 0, usernameOpened = 0, usernameClosed = 0, refreshed = 0;
  std::vector<SM_SetUsernameResult::ResultEnum> nameResults;
  std::vector<std::string> urls, analyticsIds;

  // The handlers capture this, so the log must stay in place for as long as they are installed;
  // TearDown takes them out again before the fixture goes.
  void Install() {
    auto& s = Network::screens();
    s.showDefaultNotification = [this](const std::string& t, const std::string& b, std::function<void()> a) {
      dialogs.push_back({t, b, std::move(a)});
    };
    s.clearChatMessages = [this] {
      // The earlier lines are dropped as well, so chat holds what a menu would be showing at that
      // moment.
      ++clears;
      chat.clear();
    };
    s.addChatMessage = [this](const MFormat::ChatLine& l) { chat.push_back(l); };
    s.openUsernameWindow = [this] { ++usernameOpened; };
    s.closeUsernameWindow = [this] { ++usernameClosed; };
    s.refreshLogedInAsText = [this] { ++refreshed; };
    s.handleUsernameResult = [this](SM_SetUsernameResult::ResultEnum r, const std::string&) { nameResults.push_back(r); };
    s.openURL = [this](const std::string& u) { urls.push_back(u); };
    s.setAnalyticsUserId = [this](const std::string& id) {
      // Recorded before the throw, so a test can check the id as well as the login that carries on
      // after the failure.
      analyticsIds.push_back(id);
      throw std::runtime_error("analytics offline");  // must not stop the login
    };
  }
};

class NetworkClientTest : public ::testing::Test {
 protected:
  // Settings are opened before the sign-in service is used, because the service keeps its install
  // identity in that store.
  void SetUp() override {
    engine::Files::SetDataDir(dir.path());
    engine::Settings::Open(dir / "settings.db");
    screens.Install();
    ISignInService::SetCurrent(std::make_unique<LocalSignInService>(LocalSignInService::Options{}));
  }
  // The borrowed network pointer is dropped before the world is destroyed. The screen handlers go
  // next because they point into this fixture, and the settings store closes last, once nothing
  // that could read it is left.
  void TearDown() override {
    network = nullptr;
    world.reset();
    Network::screens() = {};
    ISignInService::SetCurrent(nullptr);
    engine::Settings::Close();
  }

  // An in-process server on a free port (or the given one).
  std::unique_ptr<MasterServer> StartServer(uint16_t port = 0, int32_t minimumVersion = 1,
                                            std::function<std::optional<std::string>(const std::string&)> verify = {}) {
    // With port 0 the server picks a free port, which the caller reads from Port(). The state file
    // is the same for each server of a test, so one restarted on the old port finds the accounts
    // of the one before.
    MasterServerOptions o;
    o.port = port;
    o.bindAddress = "127.0.0.1";
    o.stateFile = dir / "server.sqlite";
    o.minimumClientVersion = minimumVersion;
    o.verifySignInCode = std::move(verify);
    auto s = std::make_unique<MasterServer>(o);
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(s->Start());
    // Only borrowed. The caller owns the server and has to clear this pointer before pumping again
    // once the server is gone.
    server = s.get();
    return s;
  }

  void MakeNetwork(uint16_t port, const std::string& checkURL = "") {
    auto* o = engine::Object::Create("Network");
    network = o->AddComponent<Network>();
    // The address and the check URL are in place before Init runs, so a test never sees the client
    // start with its defaults.
    network->serverAddress = "127.0.0.1:" + std::to_string(port);
    network->internetCheckURL = checkURL;
    network->Init();
  }

  // One game frame of dt real seconds: the world's clock and routines, then the client.
  void Frame(float dt = 1.0f / 60.0f) {
    // dt is passed in and not measured, so a test can move the clock by seconds within a few
    // calls, or hold it still with 0. The clock moves first, so the client's Tick sees the new
    // time.
    world->Frame(dt);
    if (network) network->Tick();
  }

  // Frames (and the server, and extra clients) until done; false on the deadline.
  bool PumpUntil(const std::function<bool()>& done, float dt = 1.0f / 60.0f,
                 std::chrono::seconds limit = std::chrono::seconds(15)) {
    // This deadline runs on the wall clock, whatever dt is. With a tiny dt the network gets
    // seconds to act while the client's own timers hardly move.
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > deadline) {
        // Records the failure with the client's state and returns false; the caller's ASSERT_TRUE
        // is what ends the test.
        ADD_FAILURE() << "status: " << Network::networkStatusText << " connected " << Network::isConnected
                      << " connecting " << (network && network->isConnecting);
        return false;
      }
      Frame(dt);
      // The in-process server does its work on this thread, when it is ticked here, so a test that
      // waits in any other way gets no answers from it.
      if (server) server->Tick();
      if (process) process->Drain();
      for (auto* c : others) c->transport.Tick();
      // Asked again after the ticks, so a condition met in this round does not pay for the wait
      // below.
      if (done()) return true;
      if (Network::gameTransport) Network::gameTransport->WaitForTraffic(1);
    }
    return true;
  }

  // accountID is static and keeps its value after a login, so it can't prove a new one alone. A
  // test that waits for a second login sets clears back to 0 first.
  bool LoggedIn() { return Network::accountID > 0 && screens.clears > 0; }

  // Declared first and so destroyed last, after the members that may still have files in it.
  testing_support::TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  ScreenLog screens;
  Network* network = nullptr;
  // This and the two members below are borrowed. The pump ticks or drains whatever is set, so a
  // test clears them before it destroys the object and pumps on.
  MasterServer* server = nullptr;
  net_test::ServerProcess* process = nullptr;
  std::vector<MasterTestClient*> others;
};

TEST_F(NetworkClientTest, ConnectsJoinsAndSignsInAsGuestWithTheStoredIdentity) {
  auto s = StartServer();
  // Someone chatted before we came.
  MasterTestClient other;
  other.transport.StartClient("127.0.0.1", s->Port());
  others = {&other};
  // Messages are sent only once the connection is up; join info, login and name then go out in
  // that order ahead of the chat lines.
  ASSERT_TRUE(PumpUntil([&] { return other.connected; }));
  other.transport.Send(CM_JoinInfo{1});
  other.transport.Send(CM_LoginAsGuest{"other-device"});
  other.transport.Send(CM_SetUsername{"Other_1"});
  for (const char* line : {"one", "two", "three"}) other.transport.Send(CM_ChatMessage{std::string(line)});
  // The sender gets its own lines back, so three arrivals show that the server has handled them
  // before our client connects.
  ASSERT_TRUE(PumpUntil([&] { return other.chats.size() == 3; }));

  MakeNetwork(s->Port());
  // Nothing before the first second of real time.
  for (int i = 0; i < 50; ++i) Frame(0.02f);
  // 50 frames of 0.02 s add up to the first second, and no attempt may have begun by then.
  EXPECT_FALSE(network->isConnecting);
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  EXPECT_TRUE(Network::isConnected);
  EXPECT_TRUE(Network::connectionIsApproved);
  EXPECT_TRUE(log.Contains("GameTransport Connected! (127.0.0.1)"));
  EXPECT_TRUE(log.Contains("Login! " + std::to_string(Network::accountID) + " "));
  EXPECT_EQ(log.Count("logged in to account"), 2);  // one login each: ours exactly once
  // The history replaces what the menu showed, in order.
  ASSERT_EQ(screens.chat.size(), 3u);
  EXPECT_EQ(screens.chat[0].message, "one");
  EXPECT_EQ(screens.chat[2].message, "three");
  EXPECT_EQ(screens.chat[2].username, "Other_1");
  // No name yet: the user-name window opens; the analytics failure did not stop it.
  EXPECT_EQ(screens.usernameOpened, 1);
  EXPECT_EQ(screens.analyticsIds, std::vector{std::to_string(Network::accountID)});
  EXPECT_TRUE(log.Contains("Analytics user id not set: analytics offline"));

  // The guest credential is a random identity kept in the settings store.
  const std::string identity = engine::Settings::GetString(LocalSignInService::kIdentityKey);
  EXPECT_TRUE(LocalSignInService::IsValidIdentity(identity));
  EXPECT_EQ(ISignInService::Current().InstallIdentity(), identity);

  // Players online.
  ASSERT_TRUE(PumpUntil([&] { return Network::networkStatusText == engine::Localization::Format("players_online", "2"); }));
  // The count includes our own client, so it has to fall from 2 to 1. The stopped client also
  // leaves others, so the pump no longer ticks it.
  other.transport.Stop();
  others.clear();
  ASSERT_TRUE(PumpUntil([&] { return Network::networkStatusText == engine::Localization::Format("players_online", "1"); }));
}

TEST_F(NetworkClientTest, IdentityIsMadeOnceAndAMalformedOneReplaced) {
  LocalSignInService service({});
  const std::string first = service.InstallIdentity();
  EXPECT_TRUE(LocalSignInService::IsValidIdentity(first));
  EXPECT_EQ(service.InstallIdentity(), first);
  EXPECT_NE(LocalSignInService({}).InstallIdentity().size(), 0u);
  // Puts a value in the store that is no valid identity. The service object used before must
  // notice it, so it can't answer from a copy in memory: it makes a new identity, which is random
  // and so differs from the first.
  engine::Settings::SetString(LocalSignInService::kIdentityKey, "../../x' OR 1=1");
  const std::string fresh = service.InstallIdentity();
  EXPECT_TRUE(LocalSignInService::IsValidIdentity(fresh));
  EXPECT_NE(fresh, first);
}

TEST_F(NetworkClientTest, UserNamesValidAndRefused) {
  auto s = StartServer();
  MakeNetwork(s->Port());
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  using R = SM_SetUsernameResult::ResultEnum;
  struct Case {
    const char* name;
    R result;
  };
  // "ab" has only allowed characters and is still expected to be refused, like the two names with
  // '-' or angle brackets.
  for (const Case& c : {Case{"ab", R::None}, Case{"bad-name", R::None}, Case{"<b>Bold</b>", R::None}}) {
    // The count from before the request makes the wait end on the answer to this name; otherwise
    // back() could still be the previous one.
    const size_t before = screens.nameResults.size();
    Network::SendSetUsername(c.name);
    ASSERT_TRUE(PumpUntil([&] { return screens.nameResults.size() > before; })) << c.name;
    EXPECT_EQ(screens.nameResults.back(), c.result) << c.name;
    // A refused name may leave the optional without a value or with empty text; both count as
    // having no name.
    EXPECT_FALSE(Network::username.has_value() && !Network::username->empty()) << c.name;
  }
  Network::SendSetUsername("Player_01");
  ASSERT_TRUE(PumpUntil([&] { return screens.usernameClosed == 1; }));
  EXPECT_EQ(Network::username, "Player_01");
  EXPECT_EQ(screens.refreshed, 1);
  Network::SendSetUsername("Player_02");
  // Three refusals and this one make four. The accepted Player_01 is not among them: success
  // closes the window and reports no result.
  ASSERT_TRUE(PumpUntil([&] { return screens.nameResults.size() == 4; }));
  EXPECT_EQ(screens.nameResults.back(), R::AccountAlreadyHasUsername);
  EXPECT_EQ(Network::username, "Player_01");
}

TEST_F(NetworkClientTest, TwoClientsChatAndOnlyTheMenuShowsLiveLines) {
  auto s = StartServer();
  auto* gameObject = engine::Object::Create("Game");
  auto* game = gameObject->AddComponent<Game>();
  auto* mode = engine::Object::Create("Mode")->AddComponent<GameMode>();
  // The mode's type is set before the scene change is announced, and the assertion below makes
  // sure that the game has picked up this mode.
  mode->gameModeType = GameModeType::Menu;
  game->SceneManager_activeSceneChanged({}, {});
  ASSERT_EQ(Game::gameMode(), mode);

  MakeNetwork(s->Port());
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  Network::SendSetUsername("Menu_Player");
  ASSERT_TRUE(PumpUntil([&] { return screens.usernameClosed == 1; }));

  MasterTestClient other;
  other.transport.StartClient("127.0.0.1", s->Port());
  others = {&other};
  ASSERT_TRUE(PumpUntil([&] { return other.connected; }));
  other.transport.Send(CM_JoinInfo{1});
  other.transport.Send(CM_LoginAsGuest{"other-device"});
  other.transport.Send(CM_SetUsername{"Other_1"});
  ASSERT_TRUE(PumpUntil([&] { return other.names.size() == 1; }));

  // The name is passed in for the client's own use; what the other client receives is checked
  // against the name set on the server.
  Network::SendChatMessage("Menu_Player", "hello there");
  ASSERT_TRUE(PumpUntil([&] { return !other.chats.empty(); }));
  EXPECT_EQ(other.chats[0].message, "hello there");
  EXPECT_EQ(other.chats[0].username, "Menu_Player");

  // A line that tries to open a tag reaches rich text escaped.
  other.transport.Send(CM_ChatMessage{std::string("<color=red>hi</color>")});
  // Two lines: our own "hello there", which the server sends back to us as well, and this one.
  ASSERT_TRUE(PumpUntil([&] { return screens.chat.size() == 2; }));
  EXPECT_EQ(screens.chat[1].username, "Other_1");
  const std::string shown = MFormat::ChatMessage(screens.chat[1]);
  EXPECT_NE(shown.find("&lt;color=red&gt;hi"), std::string::npos) << shown;

  // During a level live lines are dropped.
  mode->gameModeType = GameModeType::Game;
  // Earlier lines have logged this text too, so the test waits for one more than before. That
  // proves the line reached the client, and an unchanged chat size then means it was dropped and
  // is not merely late.
  const int heard = log.Count("Chat message from the server!");
  other.transport.Send(CM_ChatMessage{std::string("during the level")});
  ASSERT_TRUE(PumpUntil([&] { return log.Count("Chat message from the server!") == heard + 1; }));
  EXPECT_EQ(screens.chat.size(), 2u);
}

TEST_F(NetworkClientTest, UnreachableServerCyclesDotsThenRetriesEveryThreeSeconds) {
  // A port nobody listens on.
  uint16_t port;
  {
    // A real server is started and stopped to find a port that was free a moment ago and now has
    // no listener.
    auto s = StartServer();
    port = s->Port();
    s->Stop();
  }
  // StartServer left a pointer to the server that died with the block above, and the pump would
  // tick it.
  server = nullptr;
  MakeNetwork(port);
  while (!network->isConnecting) Frame(0.05f);
  const std::string connecting = engine::Localization::Get("connecting_to_server");
  // 1.5 steps a second: 0, 1, 2, 3, then 0 dots again.
  std::vector<size_t> dots;
  for (int i = 0; i < 5; ++i) {
    // Whatever follows the localized text is counted as dots, which is why the next line checks
    // that the text itself comes first.
    dots.push_back(Network::networkStatusText.size() - connecting.size());
    EXPECT_EQ(Network::networkStatusText.substr(0, connecting.size()), connecting);
    // Two frames of 1/3 s are 2/3 s, which is one step at 1.5 steps a second, so each pass reads
    // the status one step later.
    for (int j = 0; j < 2; ++j) Frame(1.0f / 3.0f);
  }
  EXPECT_EQ(dots, (std::vector<size_t>{0, 1, 2, 3, 0}));

  const std::string red = "<color=#FF0000>" + engine::Localization::Get("cant_connect_to_server") + "</color>";
  // The small dt lets the connection attempt time out in wall-clock time while the world's clock
  // moves by a millisecond a frame, so the retry wait has barely begun when the red text is seen.
  ASSERT_TRUE(PumpUntil([&] { return Network::networkStatusText == red; }, 0.001f, std::chrono::seconds(20)));
  EXPECT_FALSE(Network::isConnected);
  // No new attempt for 3 s of real time, then one.
  for (int i = 0; i < 29; ++i) Frame(0.1f);
  // 29 frames of 0.1 s make 2.9 s, just short of the wait; the 0.2 s frame below takes it to 3.1 s
  // and must start the attempt.
  EXPECT_FALSE(network->isConnecting);
  Frame(0.2f);
  EXPECT_TRUE(network->isConnecting);
}

TEST_F(NetworkClientTest, ServerKilledShowsRedAndReconnectsThreeSecondsAfterItIsBack) {
  net_test::ServerProcess first;
  // Starts a server process and reads its port from the end of its log line; 0 if the line doesn't
  // come in time. Port 0 lets the server choose, and the second launch passes the first one's port
  // so that the client finds it at the same address.
  auto launch = [&](net_test::ServerProcess& p, uint16_t port) -> uint16_t {
    // Both processes get the same state file, which is how the account can still be there after
    // the first one is killed.
    EXPECT_TRUE(p.Start(MASTER_SERVER_BIN, {"--port", std::to_string(port), "--bind", "127.0.0.1", "--state",
                                            (dir / "state.sqlite").string()}));
    const auto line = p.WaitForLine("Master server listening on port ", std::chrono::seconds(10));
    return line ? static_cast<uint16_t>(std::stoi(*line)) : 0;
  };
  const uint16_t port = launch(first, 0);
  ASSERT_NE(port, 0);
  process = &first;
  MakeNetwork(port);
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  const int32_t account = Network::accountID;

  // SIGKILL can't be caught, so the server has no chance to close the connection and the client
  // has to notice the silence by itself.
  first.Kill(SIGKILL);
  process = nullptr;
  const std::string red = "<color=#FF0000>" + engine::Localization::Get("cant_connect_to_server") + "</color>";
  // Real time only passes slowly here, so the client's 3 s wait does not run out meanwhile.
  ASSERT_TRUE(PumpUntil([&] { return Network::networkStatusText == red; }, 0.0001f, std::chrono::seconds(20)));
  EXPECT_FALSE(Network::isConnected);
  EXPECT_FALSE(Network::connectionIsApproved);

  net_test::ServerProcess second;
  ASSERT_EQ(launch(second, port), port);
  process = &second;
  for (int i = 0; i < 29; ++i) Frame(0.1f);
  EXPECT_FALSE(network->isConnecting);
  // accountID still holds the value from the first login, so without this LoggedIn() would be true
  // before any reconnect.
  screens.clears = 0;
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
  // The sign-in was sent again, to the same account.
  EXPECT_EQ(Network::accountID, account);
  EXPECT_EQ(log.Count("Login! "), 2);
}

TEST_F(NetworkClientTest, TooOldClientGetsTheStoreDialogAndNoMoreAttempts) {
  // Asks for one version more than this client has, the smallest gap that must be refused.
  auto s = StartServer(0, Network::CLIENT_VERSION + 1);
  MakeNetwork(s->Port());
  // Waits for the dialog and for the dropped connection, so the checks below don't run halfway
  // through the refusal.
  ASSERT_TRUE(PumpUntil([&] { return !screens.dialogs.empty() && !Network::isConnected; }));
  EXPECT_EQ(Network::joinResponse, SM_JoinResponse::Enum::SmallClientVersion);
  ASSERT_EQ(screens.dialogs.size(), 1u);
  EXPECT_EQ(screens.dialogs[0].text, engine::Localization::Get("msg.client_info_response.client_version"));
  EXPECT_EQ(screens.dialogs[0].button, "OK");
  ASSERT_TRUE(screens.dialogs[0].action);
  screens.dialogs[0].action();
  EXPECT_EQ(screens.urls, std::vector{Game::GOOGLE_PLAY_STORE_URL});
  // A minute later nothing more was tried.
  const int attempts = log.Count("Connecting to ");
  // 600 frames of 0.1 s are 60 s, room for about twenty retries at the usual 3 s wait. The server
  // is ticked too, so an attempt would be answered and not go unnoticed.
  for (int i = 0; i < 600; ++i) {
    Frame(0.1f);
    s->Tick();
  }
  EXPECT_EQ(log.Count("Connecting to "), attempts);
  EXPECT_FALSE(network->isConnecting);
  EXPECT_EQ(screens.dialogs.size(), 1u);
}

TEST_F(NetworkClientTest, GamesSignInSendsTheCodeOnceAndFallsBackToGuest) {
  const std::string code = "secret-code-4711";
  // status is what the sign-in service reports on the device, serverAccepts what the server's
  // check says about the code, and signedIn the outcome expected from the two.
  struct Case {
    const char* name;
    SignInStatus status;
    bool serverAccepts;
    bool signedIn;
  };
  for (const Case& c : {Case{"accepted", SignInStatus::Success, true, true},
                        Case{"service failed", SignInStatus::NetworkError, true, false},
                        Case{"server refused", SignInStatus::Success, false, false}}) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case takes the last case's client with it; the log and the screens
    // are emptied so that the counts below start from zero.
    world.reset();
    world = std::make_unique<engine::World>();
    screens = {};
    screens.Install();
    log.Clear();
    // The check captures c and code by reference; both outlive the server, which ends with this
    // pass of the loop.
    auto s = StartServer(0, 1, [&](const std::string& got) -> std::optional<std::string> {
      if (c.serverAccepts && got == code) return std::string("player-9");
      return std::nullopt;
    });
    // The service has to be current before MGoogle is initialised and the client starts, since the
    // sign-in goes through it.
    ISignInService::SetCurrent(std::make_unique<LocalSignInService>(LocalSignInService::Options{code, c.status}));
    MGoogle google;
    google.Init();
    MakeNetwork(s->Port());
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn() && MGoogle::signInState != GoogleSignInState::LoggingIn; }));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("logged in to account"); }));
    EXPECT_EQ(Network::isSignedInWithGoogle, c.signedIn);
    // One login in each case: an accepted code is not preceded by a guest login, and the fallback
    // does not log in twice.
    EXPECT_EQ(log.Count("logged in to account"), 1);
    // When the service itself fails there is no code to send, so the client goes straight to the
    // guest login.
    EXPECT_EQ(log.Count("Signing in with the games service"), c.status == SignInStatus::Success ? 1 : 0);
    if (c.status == SignInStatus::Success && !c.serverAccepts) {
      ASSERT_EQ(screens.dialogs.size(), 1u);
      EXPECT_EQ(screens.dialogs[0].text, engine::Localization::Get("msg.google_auth_error"));
    }
    // This state follows the service's own result. It says Success even in the case where the
    // server then refuses the code.
    EXPECT_TRUE(log.Contains(c.status == SignInStatus::Success ? "GoogleSignInState: Success"
                                                               : "GoogleSignInState: Failed"));
    if (c.signedIn) {
      // After a reconnect the sign-in goes out again.
      const uint16_t port = s->Port();
      s.reset();
      server = nullptr;  // the pump must not tick the server that is gone
      ASSERT_TRUE(PumpUntil([&] { return !Network::isConnected; }));
      EXPECT_FALSE(Network::isSignedInWithGoogle);
      s = StartServer(port, 1, [&](const std::string& got) -> std::optional<std::string> {
        return got == code ? std::optional<std::string>("player-9") : std::nullopt;
      });
      // Frames of 0.05 s get through the 3 s retry wait in about 60 rounds.
      ASSERT_TRUE(PumpUntil([&] { return Network::isSignedInWithGoogle; }, 0.05f));
      EXPECT_EQ(log.Count("Signing in with the games service"), 2);
    }
    // The sign-in code is a credential and must not turn up in any captured log line.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
    network = nullptr;
    server = nullptr;
    ISignInService::SetCurrent(nullptr);
  }
}

TEST_F(NetworkClientTest, InternetCheckOnAndOff) {
  auto s = StartServer();
  struct Case {
    int status;
    bool up;
    bool available;
  };
  for (const Case& c : {Case{200, true, true}, Case{503, true, false}, Case{200, false, false}}) {
    SCOPED_TRACE(c.status);
    world.reset();
    world = std::make_unique<engine::World>();
    auto http = std::make_unique<testing_support::LocalHttpServer>();
    http->fallback = {c.status, "ok"};
    http->Start();
    const std::string url = http->Url("/");
    // The URL was taken while the server ran, so it names a real port that now refuses
    // connections; the status of this case is never served.
    if (!c.up) http.reset();  // nobody listens there any more
    // Starts from the opposite of the expected value, so only a finished check can bring the flag
    // to it.
    Network::internetIsAvailable = !c.available;
    MakeNetwork(s->Port(), url);
    // The first check runs at the first tick; then only the request's own
    // time passes (no game time), so a slow answer can't bring the next check.
    Frame(1.0f / 60.0f);
    ASSERT_TRUE(PumpUntil(
        [&] { return Network::internetIsAvailable == c.available && (!http || http->requests() == 1); }, 0.0f));
    if (http) {
      // Then every 30 s of real time.
      for (int i = 0; i < 29; ++i) Frame(1.0f);
      // 1/60 s and 29 s are still under 30 s, so there is no second request yet; the 1.5 s frame
      // takes the clock to about 30.5 s.
      EXPECT_EQ(http->requests(), 1);
      Frame(1.5f);
      ASSERT_TRUE(PumpUntil([&] { return http->requests() == 2; }, 0.0f));
    }
    network = nullptr;
  }
}

TEST_F(NetworkClientTest, ServerAddresses) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // Text without a port gets 26000. The port must be a whole number from 1 to 65535: 70000 would
  // wrap to 4464 in 16 bits, and "12x" must not be read as 12. An empty host or one with a space
  // is refused.
  for (const Case& c : {Case{"127.0.0.1:26001", true, "127.0.0.1", 26001}, Case{"master.local", true, "master.local", 26000},
                        Case{"", false, "", 0}, Case{"host:0", false, "", 0}, Case{"host:70000", false, "", 0},
                        Case{"host:12x", false, "", 0}, Case{":26000", false, "", 0}, Case{"a b:1", false, "", 0}}) {
    const auto e = Network::ParseAddress(c.text);
    ASSERT_EQ(e.has_value(), c.ok) << c.text;
    // The assertion above has already shown that a missing result was expected here.
    if (!e) continue;
    EXPECT_EQ(e->host, c.host);
    EXPECT_EQ(e->port, c.port);
  }
}

}  // namespace
