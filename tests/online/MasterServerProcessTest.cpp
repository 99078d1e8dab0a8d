/*
 * Runs the master server as a real child process and checks that an account and its name outlive a
 * SIGKILL. One client signs in, loses the server, and signs in again to a second process started
 * on the same port and state file. Every wait goes through Pump, which also collects the server's
 * output, and the fixture's temporary directory ties the two processes together.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "MasterTestClient.h"
#include "NetTestUtil.h"
#include "online/messages/LocalMessages.h"
#include "ServerProcess.h"
#include "support/TempDir.h"

namespace {

using namespace Net::Master;
using net_test::MasterTestClient;
using net_test::ServerProcess;

class MasterServerProcessTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, and the real number is then parsed from the line the
  // server prints. Returns 0 when that line does not come within 10 seconds, so callers have to
  // check the result before connecting.
  uint16_t Launch(ServerProcess& process, uint16_t port) {
    EXPECT_TRUE(process.Start(MASTER_SERVER_BIN, {"--port", std::to_string(port), "--bind", "127.0.0.1", "--state",
                                                  (dir / "state.sqlite").string()}));
    const auto line = process.WaitForLine("Master server listening on port ", std::chrono::seconds(10));
    EXPECT_TRUE(line.has_value()) << process.output();
    return line ? static_cast<uint16_t>(std::stoi(*line)) : 0;
  }

  bool Pump(MasterTestClient& c, ServerProcess& process, const std::function<bool()>& done) {
    return net_test::PumpUntil(done, {&c.transport}, [&] { process.Drain(); });
  }

  // Connects, joins and logs in as the guest "device-1".
  void SignIn(MasterTestClient& c, ServerProcess& process, uint16_t port) {
    // Without this the second sign-in would find the first one's replies, stop waiting at once and
    // leave the old login at logins[0].
    c.ClearMessages();
    c.transport.StartClient("127.0.0.1", port);
    ASSERT_TRUE(Pump(c, process, [&] { return c.connected; }));
    c.transport.Send(CM_JoinInfo{1});
    c.transport.Send(CM_LoginAsGuest{"device-1"});
    ASSERT_TRUE(Pump(c, process, [&] { return !c.logins.empty() && !c.loginInfos.empty(); }));
    EXPECT_EQ(c.joins, std::vector{SM_JoinResponse::Enum::Success});
    ASSERT_FALSE(c.online.empty());
    EXPECT_EQ(c.online.back(), 1);
  }

  testing_support::TempDir dir;
  engine::LogCapture log;
};

TEST_F(MasterServerProcessTest, ServerKilledMidSessionAndRestartedKeepsTheAccount) {
  ServerProcess process;
  const uint16_t port = Launch(process, 0);
  ASSERT_NE(port, 0);

  // A client of another message set is turned away.
  ENetTransport<Net::Local::ILocalMessage> stranger;
  stranger.Init();
  bool strangerDropped = false;
  stranger.OnPeerDisconnect.Subscribe([&](const NetPeer&) { strangerDropped = true; });
  stranger.StartClient("127.0.0.1", port);
  ASSERT_TRUE(net_test::PumpUntil([&] { return strangerDropped; }, {&stranger}, [&] { process.Drain(); }));
  // The server logs in its own process, so this line can only come from the stranger's side of the
  // connection.
  EXPECT_TRUE(log.Contains("reason: 1"));
  stranger.Stop();

  MasterTestClient c;
  // Notice a dead server within about a second instead of ENet's 5 to 30.
  c.transport.SetPeerTimeout(4, 200, 1000);
  SignIn(c, process, port);
  const int32_t account = c.logins[0].accountID;
  ASSERT_GT(account, 0);
  c.transport.Send(CM_SetUsername{"Player_01"});
  ASSERT_TRUE(Pump(c, process, [&] { return !c.names.empty(); }));
  ASSERT_EQ(c.names[0].result, SM_SetUsernameResult::ResultEnum::Success);

  // Killed without a chance to say goodbye: the client times out.
  process.Kill(SIGKILL);
  c.transport.Send(CM_ChatMessage{"anyone there?"});
  ASSERT_TRUE(Pump(c, process, [&] { return c.disconnects == 1; }));
  EXPECT_FALSE(c.connected);
  // The same transport is started again by the next SignIn, so the dead session is closed first.
  c.transport.Stop();

  // Restarted on the same port and state file: same account, same name.
  ServerProcess restarted;
  // Asks for the earlier port by number, and getting it back shows that the server did not choose
  // another.
  ASSERT_EQ(Launch(restarted, port), port);
  SignIn(c, restarted, port);
  EXPECT_EQ(c.logins[0].accountID, account);
  EXPECT_EQ(c.logins[0].username, "Player_01");

  // A polite stop tells the client at once.
  restarted.Kill(SIGTERM);
  // The count runs on across sign-ins because ClearMessages leaves it alone: the timeout made it
  // 1, this stop makes it 2.
  ASSERT_TRUE(Pump(c, restarted, [&] { return c.disconnects == 2; }));
  EXPECT_NE(restarted.output().find("Master server stopping"), std::string::npos);
}

}  // namespace
