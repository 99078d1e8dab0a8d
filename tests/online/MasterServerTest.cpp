/*
 * Runs a MasterServer inside the test process and talks to it over loopback with real ENet
 * clients. Traffic moves by ticking the server and the clients by hand, mostly through Pump, until
 * an expected reply has been recorded. The server's time is the fixture's own number, so message
 * budgets and timed saves advance just when a test says so. Tests adjust the options first, then
 * call StartServer, then bring clients to the state they need with Joined or LoggedIn. Results are
 * read from the clients' recorded messages, the captured log and the state file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "MasterTestClient.h"
#include "NetTestUtil.h"
#include "online/messages/LocalMessages.h"
#include "online/server/MasterServer.h"
#include "support/TempDir.h"

namespace {

using namespace Net::Master;
using net_test::MasterTestClient;
using Result = SM_SetUsernameResult::ResultEnum;

class MasterServerTest : public ::testing::Test {
 protected:
  // Port 0 takes a free port, which the helpers read back with server->Port(). The clock lambda
  // reads the member on each call, so adding to now moves the server's time at once.
  void SetUp() override {
    options.port = 0;
    options.bindAddress = "127.0.0.1";
    options.stateFile = dir / "state.sqlite";
    options.clock = [this] { return now; };
  }

  // Builds the server from the options as they stand at this moment, so changes have to come
  // before the call. Calling it again after Stop acts as a restart, because the state file path
  // stays the same. A failed assertion in here leaves only this helper, not the test.
  void StartServer() {
    server = std::make_unique<MasterServer>(options);
    ASSERT_TRUE(server->Start());
  }

  // Clients are held by pointer so that the returned references stay good while the vector grows.
  // Clearing the vector ends them, so tests that restart the server fetch new ones afterwards.
  MasterTestClient& NewClient() {
    clients.push_back(std::make_unique<MasterTestClient>());
    return *clients.back();
  }

  // Ticks the server and every client until done() holds.
  bool Pump(const std::function<bool()>& done) {
    // The deadline uses real time, not the fake clock, so a reply that never comes still ends the
    // wait while now stands still.
    const auto deadline = net_test::Clock::now() + net_test::kDeadline;
    while (!done()) {
      if (net_test::Clock::now() > deadline) return false;
      server->Tick();
      for (auto& c : clients) c->transport.Tick();
      // Checked again after the ticks so that a condition just met does not cost another wait for
      // traffic.
      if (done()) return true;
      server->transport().WaitForTraffic(1);
    }
    return true;
  }

  // Connected and joined.
  MasterTestClient& Joined() {
    // Waits for the online count as well as the join answer, so callers can read online.back()
    // straight away.
    auto& c = NewClient();
    c.transport.StartClient("127.0.0.1", server->Port());
    EXPECT_TRUE(Pump([&] { return c.connected; }));
    c.transport.Send(CM_JoinInfo{1});
    EXPECT_TRUE(Pump([&] { return !c.joins.empty() && !c.online.empty(); }));
    return c;
  }

  // Opens a new connection on each call, so using one guid twice gives two clients on the same
  // account. Both login replies are awaited because tests index logins[0] and loginInfos[0]
  // without a check.
  MasterTestClient& LoggedIn(const std::string& guid) {
    auto& c = Joined();
    c.transport.Send(CM_LoginAsGuest{guid});
    EXPECT_TRUE(Pump([&] { return !c.logins.empty() && !c.loginInfos.empty(); }));
    return c;
  }

  // Old answers are cleared first, so the last one belongs to this request. None is what the
  // server answers to a refused name, and also what a timeout returns, but a timeout fails the
  // expectation above it too.
  Result SetName(MasterTestClient& c, const std::string& name) {
    c.names.clear();
    c.transport.Send(CM_SetUsername{name});
    EXPECT_TRUE(Pump([&] { return !c.names.empty(); }));
    return c.names.empty() ? Result::None : c.names.back().result;
  }

  // Declared first and so destroyed last, after the server that keeps its state file in here.
  testing_support::TempDir dir;
  engine::LogCapture log;
  MasterServerOptions options;
  // The server's time in seconds. It stands still unless a test adds to it.
  double now = 100;
  std::unique_ptr<MasterServer> server;
  std::vector<std::unique_ptr<MasterTestClient>> clients;
};

TEST_F(MasterServerTest, JoinGuestLoginAndPlayersOnline) {
  StartServer();
  auto& a = Joined();
  EXPECT_EQ(a.joins, std::vector{SM_JoinResponse::Enum::Success});
  EXPECT_EQ(a.online.back(), 1);

  a.transport.Send(CM_LoginAsGuest{"device-a"});
  ASSERT_TRUE(Pump([&] { return !a.logins.empty() && !a.loginInfos.empty(); }));
  const int32_t accountA = a.logins[0].accountID;
  EXPECT_GT(accountA, 0);
  EXPECT_TRUE(a.logins[0].success());
  EXPECT_FALSE(a.logins[0].username.has_value());
  ASSERT_TRUE(a.loginInfos[0].lastMessages.has_value());
  EXPECT_TRUE(a.loginInfos[0].lastMessages->empty());

  // A second install gets its own account; the same install the same one.
  auto& b = LoggedIn("device-b");
  EXPECT_NE(b.logins[0].accountID, accountA);
  // The new count reaches the first client as a message of its own, which b's finished login does
  // not guarantee to have arrived.
  ASSERT_TRUE(Pump([&] { return a.online.back() == 2; }));
  EXPECT_EQ(server->OnlineCount(), 2);
  auto& again = LoggedIn("device-a");
  EXPECT_EQ(again.logins[0].accountID, accountA);

  // Leaving lowers the count for those still here.
  again.transport.Stop();
  b.transport.Stop();
  ASSERT_TRUE(Pump([&] { return a.online.back() == 1; }));

  // An unusable identity is a failed login, not a new account.
  auto& blank = Joined();
  // The first has no guid at all, the second one of 200 characters. Both get an answer with
  // account -1.
  blank.transport.Send(CM_LoginAsGuest{});
  blank.transport.Send(CM_LoginAsGuest{std::string(200, 'x')});
  ASSERT_TRUE(Pump([&] { return blank.logins.size() == 2; }));
  EXPECT_EQ(blank.logins[0].accountID, -1);
  EXPECT_EQ(blank.logins[1].accountID, -1);
}

TEST_F(MasterServerTest, RefusesOtherMessageSetsAndOldClients) {
  // The client further down reports version 1, one below this minimum.
  options.minimumClientVersion = 2;
  StartServer();
  ENetTransport<Net::Local::ILocalMessage> stranger;
  stranger.Init();
  int strangerDrops = 0;
  stranger.OnPeerDisconnect.Subscribe([&](const NetPeer&) { ++strangerDrops; });
  stranger.StartClient("127.0.0.1", server->Port());
  // The stranger speaks another message set and is not in clients, so the fixture's Pump would not
  // tick it.
  ASSERT_TRUE(net_test::PumpUntil([&] { return strangerDrops == 1; }, {&stranger}, [&] { server->Tick(); }));
  EXPECT_TRUE(log.Contains("Checksums don't match! Reject connection"));
  EXPECT_TRUE(log.Contains("reason: 1"));

  auto& old = NewClient();
  old.transport.StartClient("127.0.0.1", server->Port());
  ASSERT_TRUE(Pump([&] { return old.connected; }));
  old.transport.Send(CM_JoinInfo{1});
  // The answer arrives before the server closes the connection.
  ASSERT_TRUE(Pump([&] { return old.disconnects == 1; }));
  EXPECT_EQ(old.joins, std::vector{SM_JoinResponse::Enum::SmallClientVersion});
  EXPECT_TRUE(log.Contains(fmt::format("reason: {0}", MasterServer::kReasonClientVersion)));
  // A client turned away for its version does not stay in the count.
  EXPECT_EQ(server->OnlineCount(), 0);
}

TEST_F(MasterServerTest, UserNames) {
  StartServer();
  auto& c = Joined();
  EXPECT_EQ(SetName(c, "Player_01"), Result::None);  // not logged in yet
  c.transport.Send(CM_LoginAsGuest{"device-c"});
  ASSERT_TRUE(Pump([&] { return !c.logins.empty(); }));

  // In turn: three characters, none, a hyphen, a space, a letter outside ASCII, and 31 characters.
  // With the accepted names of 4 and 30 characters below, this fixes both ends of the allowed
  // length.
  for (const char* bad : {"abc", "", "Player-01", "with space", "J\xC3\xBCrgen", "a234567890123456789012345678901"})
    EXPECT_EQ(SetName(c, bad), Result::None) << bad;
  EXPECT_EQ(SetName(c, "abcd"), Result::Success);
  EXPECT_EQ(c.names.back().username, "abcd");
  EXPECT_EQ(SetName(c, "Another"), Result::AccountAlreadyHasUsername);

  auto& d = LoggedIn("device-d");
  EXPECT_EQ(SetName(d, "ABCD"), Result::UsernameAlreadyTaken);  // names differ by more than case
  EXPECT_EQ(SetName(d, "a23456789012345678901234567890"), Result::Success);

  // The name comes back with the next login.
  auto& again = LoggedIn("device-c");
  EXPECT_EQ(again.logins[0].username, "abcd");
}

TEST_F(MasterServerTest, ChatBroadcastAndHistory) {
  // Kept below the five lines sent later, so that the oldest ones have to fall out.
  options.chatHistory = 3;
  StartServer();
  auto& a = LoggedIn("device-a");
  auto& b = LoggedIn("device-b");
  ASSERT_EQ(SetName(a, "Alice"), Result::Success);

  // Without a user name nobody hears you.
  b.transport.Send(CM_ChatMessage{"anyone?"});
  // A blank line and one of 257 characters go ahead of the good line on the same connection.
  // Messages arrive in order, so once the good line is back these two have been handled, and a
  // size of 1 shows that neither was passed on.
  a.transport.Send(CM_ChatMessage{"   "});
  a.transport.Send(CM_ChatMessage{std::string(257, 'x')});
  a.transport.Send(CM_ChatMessage{"hello \xC3\xA9"});
  ASSERT_TRUE(Pump([&] { return !a.chats.empty() && !b.chats.empty(); }));
  EXPECT_EQ(a.chats.size(), 1u);
  EXPECT_EQ(b.chats[0].message, "hello \xC3\xA9");
  EXPECT_EQ(b.chats[0].username, "Alice");
  EXPECT_EQ(b.chats[0].sendTime.Kind(), Net::DateTimeKind::Utc);

  for (int i = 1; i <= 4; ++i) a.transport.Send(CM_ChatMessage{"line " + std::to_string(i)});
  ASSERT_TRUE(Pump([&] { return b.chats.size() == 5; }));
  auto& late = LoggedIn("device-late");
  const auto& history = *late.loginInfos[0].lastMessages;
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].message, "line 2");
  EXPECT_EQ(history[2].message, "line 4");
  EXPECT_EQ(history[2].username, "Alice");
}

TEST_F(MasterServerTest, RestartKeepsAccountsNamesAndChat) {
  StartServer();
  // Kept outside the block because the first client is destroyed before the restart, and its login
  // with it.
  int32_t id = 0;
  {
    auto& a = LoggedIn("device-a");
    id = a.logins[0].accountID;
    ASSERT_EQ(SetName(a, "Keeper"), Result::Success);
    a.transport.Send(CM_ChatMessage{"remember me"});
    ASSERT_TRUE(Pump([&] { return !a.chats.empty(); }));
  }
  // The clock has not moved since the chat line was sent, so the timed save is not yet due. The
  // line is in the file after the restart because stopping writes it.
  server->Stop();
  clients.clear();
  StartServer();
  auto& a = LoggedIn("device-a");
  EXPECT_EQ(a.logins[0].accountID, id);
  EXPECT_EQ(a.logins[0].username, "Keeper");
  ASSERT_EQ(a.loginInfos[0].lastMessages->size(), 1u);
  EXPECT_EQ((*a.loginInfos[0].lastMessages)[0].message, "remember me");
  // A new install after the restart must not be given the number of a stored account.
  auto& b = LoggedIn("device-b");
  EXPECT_NE(b.logins[0].accountID, id);
}

TEST_F(MasterServerTest, ChatReachesTheStateFileWithinASecond) {
  StartServer();
  auto& a = LoggedIn("device-a");
  ASSERT_EQ(SetName(a, "Writer"), Result::Success);
  a.transport.Send(CM_ChatMessage{"first"});
  ASSERT_TRUE(Pump([&] { return !a.chats.empty(); }));
  // Opens the state file through a second store on each call, while the server is still running,
  // so it sees what has really been written and not what the server holds in memory.
  auto saved = [&] {
    MasterServerStore reader;
    EXPECT_FALSE(reader.Open(options.stateFile).has_value());
    return reader.RecentChat(10);
  };
  // No time has passed since the chat, so this tick must leave the file without it. The same call
  // one second later writes it.
  server->Tick();
  EXPECT_TRUE(saved().empty());
  now += 1.0;
  server->Tick();
  const auto lines = saved();
  ASSERT_EQ(lines.size(), 1u);
  // Compares the stored record with the one the client received, not just its text.
  EXPECT_EQ(lines[0], a.chats[0]);
}

TEST_F(MasterServerTest, FloodersAndOversizedMessagesAreDisconnected) {
  StartServer();
  auto& watcher = LoggedIn("device-w");
  auto& flooder = LoggedIn("device-f");
  // Waiting for 2 first gives the later wait for 1 its meaning: the flooder was counted and then
  // removed.
  ASSERT_TRUE(Pump([&] { return watcher.online.back() == 2; }));
  // The fake clock stands still during the loop, so the budget does not refill. Each name is too
  // short, yet is normally answered, and fewer than 200 answers shows that the server cut the
  // client off partway.
  for (int i = 0; i < 200; ++i) flooder.transport.Send(CM_SetUsername{"x"});
  ASSERT_TRUE(Pump([&] { return flooder.disconnects == 1; }));
  EXPECT_TRUE(log.Contains("flooding"));
  EXPECT_TRUE(log.Contains(fmt::format("reason: {0}", MasterServer::kReasonFlooding)));
  EXPECT_LT(flooder.names.size(), 200u);
  ASSERT_TRUE(Pump([&] { return watcher.online.back() == 1; }));

  auto& big = LoggedIn("device-big");
  // The text alone is as long as the limit. The message id, header byte and two string counts add
  // 13 bytes, which takes the frame over it.
  big.transport.Send(CM_ChatMessage{std::string(options.maxMessageBytes, 'x')});
  ASSERT_TRUE(Pump([&] { return big.disconnects == 1; }));
  EXPECT_TRUE(log.Contains(fmt::format("reason: {0}", MasterServer::kReasonOversized)));
  EXPECT_TRUE(watcher.connected);
}

// Follows the budget by number: 4 at the start, 3 after the join, 0 after the first burst, 2 after
// one second at 2 a second, 0 after the second burst. The next message finds nothing left and ends
// the connection.
TEST_F(MasterServerTest, MessageBudgetRefillsWithTime) {
  options.messageBurst = 4;
  options.messagesPerSecond = 2;
  StartServer();
  auto& c = Joined();  // the join took one message of the budget
  auto burst = [&](int n) {
    c.names.clear();
    for (int i = 0; i < n; ++i) c.transport.Send(CM_SetUsername{"x"});
    // True means either that all n answers came or that the client was dropped, so the caller
    // checks connected to tell the two apart.
    return Pump([&] { return static_cast<int>(c.names.size()) == n || !c.connected; });
  };
  ASSERT_TRUE(burst(3));
  EXPECT_TRUE(c.connected);
  now += 1.0;  // two more
  ASSERT_TRUE(burst(2));
  EXPECT_TRUE(c.connected);
  ASSERT_TRUE(burst(1));
  ASSERT_TRUE(Pump([&] { return c.disconnects == 1; }));
}

TEST_F(MasterServerTest, SignInCodesAreCheckedAndNeverLogged) {
  // Knows a single code and gives its player id; no value means the code is refused.
  options.verifySignInCode = [](const std::string& code) -> std::optional<std::string> {
    if (code == "4/good-code-123") return "player-7";
    return std::nullopt;
  };
  StartServer();
  auto& c = Joined();
  c.transport.Send(CM_LoginWithGoogle{"4/bad-code-456"});
  // Sent twice on purpose: the same player id has to lead to the same account.
  c.transport.Send(CM_LoginWithGoogle{"4/good-code-123"});
  c.transport.Send(CM_LoginWithGoogle{"4/good-code-123"});
  ASSERT_TRUE(Pump([&] { return c.logins.size() == 3; }));
  EXPECT_EQ(c.logins[0].accountID, -1);
  EXPECT_EQ(c.logins[0].message, SM_LoginResult::LoginMessage::GoogleAuthError);
  EXPECT_GT(c.logins[1].accountID, 0);
  EXPECT_EQ(c.logins[2].accountID, c.logins[1].accountID);
  // Searches for the tails of the codes rather than the whole, so a log line with only part of a
  // code fails as well.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("code-123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("code-456"), std::string::npos) << line.text;
  }

  // Without a verifier every code is refused.
  server->Stop();
  clients.clear();
  // The code sent below is the one that worked before, so its refusal can only come from the
  // absent verifier.
  options.verifySignInCode = nullptr;
  StartServer();
  auto& d = Joined();
  d.transport.Send(CM_LoginWithGoogle{"4/good-code-123"});
  ASSERT_TRUE(Pump([&] { return !d.logins.empty(); }));
  EXPECT_EQ(d.logins[0].message, SM_LoginResult::LoginMessage::GoogleAuthError);
}

TEST_F(MasterServerTest, HostileFramesAreDroppedAndTheServerCarriesOn) {
  StartServer();
  auto& c = LoggedIn("device-h");
  // This local name hides the fixture's server until the end of the test. Here it is the id of the
  // peer that the raw frames go to.
  const uint32_t server = *c.transport.ServerPeerId();
  // The first frame is shorter than the four-byte id and the second has an id nobody handles. In
  // the third the string starts with 0x8FFFFFF0, whose complement 0x7000000F is the claimed byte
  // count, with no text behind it. The third and fourth fail while decoding, and the last decodes
  // to a default registration.
  const std::vector<std::vector<uint8_t>> frames = {
      {0x01},
      {0x01, 0x00, 0x00, 0x00},
      {0x64, 0x13, 0x8B, 0x79, 0x01, 0xF0, 0xFF, 0xFF, 0x8F, 0x01, 0x00, 0x00, 0x00},  // chat claiming 1.8 GB
      {0x64, 0x13, 0x8B, 0x79, 0x09},                                                 // header above member count
      {0x4A, 0x02, 0xA2, 0x47, 0xFF},                                                 // registration, default
  };
  for (const auto& f : frames) c.transport.SendBytes(server, f);
  // The registration frame is sent last, so its log line shows that the four before it have been
  // handled.
  ASSERT_TRUE(Pump([&] { return log.Contains("registration is not offered"); }));
  EXPECT_TRUE(log.Contains("Message is too short! (1 < 4) Can't read it's length"));
  EXPECT_TRUE(log.Contains("Unknown messageID: 1!"));
  // Just the two chat frames get as far as decoding and fail there.
  EXPECT_EQ(log.Count("Router Exception!"), 2);
  EXPECT_EQ(SetName(c, "Survivor"), Result::Success);
}

TEST_F(MasterServerTest, StateFileThatIsNotOursIsRefusedAndKept) {
  {
    std::ofstream out(options.stateFile, std::ios::binary);
    out << "not a database, but somebody's file";
  }
  // Built directly because StartServer asserts success, and here Start has to fail.
  MasterServer bad(options);
  EXPECT_FALSE(bad.Start());
  // This is SQLite's own error text for a file without its format.
  EXPECT_TRUE(log.Contains("file is not a database"));
  std::ifstream in(options.stateFile, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "not a database, but somebody's file");
}

}  // namespace
