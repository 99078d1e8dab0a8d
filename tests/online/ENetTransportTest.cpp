#include <gtest/gtest.h>
#include <poll.h>

#include <enet/enet.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "NetTestUtil.h"
#include "online/messages/LocalMessages.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/ENetTransport.h"

namespace {

using namespace Net::Local;
using net_test::PumpUntil;
using LocalTransport = ENetTransport<ILocalMessage>;

// A server and a client transport of the local set on loopback.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Init();
    client.Init();
    server.router->Register<CM_Connect>([this](uint32_t peer, const CM_Connect& m) {
      serverGot.push_back(m.username.value_or("<absent>"));
      lastClientPeer = peer;
    });
    client.router->Register<SM_ConnectResponse>(
        [this](uint32_t, const SM_ConnectResponse& m) { clientGot.push_back(m.message.value_or("<absent>")); });
    server.OnPeerConnect.Subscribe([this](const NetPeer& p) { serverConnects.push_back(p); });
    server.OnPeerDisconnect.Subscribe([this](const NetPeer& p) { serverDisconnects.push_back(p); });
    client.OnPeerConnect.Subscribe([this](const NetPeer& p) { clientConnects.push_back(p); });
    client.OnPeerDisconnect.Subscribe([this](const NetPeer& p) { clientDisconnects.push_back(p); });
    ASSERT_TRUE(server.StartServer(0, 8, "127.0.0.1"));
    port = server.Port();
    ASSERT_NE(port, 0);
  }

  void Connect() {
    client.StartClient("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return !clientConnects.empty() && !serverConnects.empty(); }, {&server, &client}));
  }

  bool Pump(const std::function<bool()>& done) { return PumpUntil(done, {&server, &client}); }

  // Waits (bounded) until a datagram is readable on the client's socket.
  bool ClientSocketReadable() {
    pollfd fd{static_cast<int>(client.host()->socket), POLLIN, 0};
    return poll(&fd, 1, 5000) == 1;
  }

  engine::LogCapture log;
  LocalTransport server;
  LocalTransport client;
  uint16_t port = 0;
  std::vector<std::string> serverGot, clientGot;
  uint32_t lastClientPeer = 999;
  std::vector<NetPeer> serverConnects, serverDisconnects, clientConnects, clientDisconnects;
};

TEST_F(TransportTest, ConnectsAndExchangesMessages) {
  Connect();
  EXPECT_EQ(client.role(), TransportRole::Client);
  EXPECT_EQ(server.role(), TransportRole::Server);
  EXPECT_EQ(clientConnects[0].ip, "127.0.0.1");
  EXPECT_EQ(clientConnects[0].port, port);
  EXPECT_EQ(serverConnects[0].ip, "127.0.0.1");
  EXPECT_TRUE(log.Contains(fmt::format("Connecting to 127.0.0.1:{0}...", port)));
  EXPECT_TRUE(log.Contains("Incoming connection from 127.0.0.1"));
  const uint32_t sum = MessageProtocol<ILocalMessage>::Shared().crc32;
  EXPECT_TRUE(log.Contains(fmt::format("Checksum server:{0} client:{0}", sum)));
  EXPECT_TRUE(log.Contains(fmt::format("Client connected! ID:{0}, IP:127.0.0.1", serverConnects[0].id)));

  EXPECT_TRUE(client.Send(CM_Connect{"Player_01"}));
  ASSERT_TRUE(Pump([&] { return !serverGot.empty(); }));
  EXPECT_EQ(serverGot[0], "Player_01");
  EXPECT_EQ(lastClientPeer, serverConnects[0].id);

  EXPECT_TRUE(server.Send(lastClientPeer, SM_ConnectResponse{"welcome"}));
  EXPECT_TRUE(server.Send(lastClientPeer, SM_ConnectResponse{"unreliable"}, PacketSend::None));
  ASSERT_TRUE(Pump([&] { return clientGot.size() == 2; }));
  EXPECT_EQ(clientGot, (std::vector<std::string>{"welcome", "unreliable"}));
}

TEST_F(TransportTest, SendsWithoutAConnectionAreDropped) {
  // Before any StartClient: logged, not thrown.
  EXPECT_FALSE(client.Send(CM_Connect{"x"}));
  EXPECT_TRUE(log.Contains("Server can't send message to itself!"));
  // Connecting but not connected yet: dropped without a word.
  log.Clear();
  client.StartClient("127.0.0.1", port);
  EXPECT_FALSE(client.Send(CM_Connect{"early"}));
  EXPECT_FALSE(server.Send(12345, SM_ConnectResponse{"nobody"}));
  EXPECT_FALSE(log.Contains("Server can't send message to itself!"));
  ASSERT_TRUE(Pump([&] { return !clientConnects.empty(); }));
  // After Stop: the last server is remembered but nothing goes out.
  client.Stop();
  EXPECT_FALSE(client.Send(CM_Connect{"late"}));
  EXPECT_FALSE(log.Contains("Server can't send message to itself!"));
  ASSERT_TRUE(Pump([&] { return !serverDisconnects.empty(); }));
  EXPECT_TRUE(serverGot.empty());
}

TEST_F(TransportTest, OneTickDrainsTheQueueThenServicesOnce) {
  Connect();
  ASSERT_TRUE(client.Send(CM_Connect{"hello"}));
  ASSERT_TRUE(Pump([&] { return !serverGot.empty(); }));

  // Six messages leave in one datagram: the first tick services once, gets
  // the datagram, handles the first message and leaves five queued.
  for (int i = 0; i < 6; ++i) server.Send(lastClientPeer, SM_ConnectResponse{std::to_string(i)});
  server.Tick();
  ASSERT_TRUE(ClientSocketReadable());
  client.Tick();
  ASSERT_EQ(clientGot.size(), 1u);

  // A seventh waits in the socket: the next tick handles the five queued
  // ones, then services once and handles the seventh. An eighth, sent
  // separately, stays for the tick after: there is no second service.
  server.Send(lastClientPeer, SM_ConnectResponse{"6"});
  server.Tick();
  ASSERT_TRUE(ClientSocketReadable());
  server.Send(lastClientPeer, SM_ConnectResponse{"7"});
  server.Tick();
  client.Tick();
  EXPECT_EQ(clientGot.size(), 7u);
  ASSERT_TRUE(Pump([&] { return clientGot.size() == 8; }));
  EXPECT_EQ(clientGot, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(TransportTest, WrongChecksumIsRefused) {
  ENetTransport<Net::Master::IMasterMessage> master;
  master.Init();
  master.useChecksumConnectionApproval = true;
  int masterConnects = 0, masterDisconnects = 0;
  master.OnPeerConnect.Subscribe([&](const NetPeer&) { ++masterConnects; });
  master.OnPeerDisconnect.Subscribe([&](const NetPeer&) { ++masterDisconnects; });
  ASSERT_TRUE(master.StartServer(0, 4, "127.0.0.1"));

  client.StartClient("127.0.0.1", master.Port());
  ASSERT_TRUE(PumpUntil([&] { return !clientDisconnects.empty(); }, {&master, &client}));
  EXPECT_TRUE(log.Contains("Checksums don't match! Reject connection"));
  EXPECT_TRUE(log.Contains("reason: 1"));
  EXPECT_EQ(masterConnects, 0);
  EXPECT_EQ(master.PeerCount(), 0u);
  // The refused peer's own disconnect event is not reported: it never
  // connected as far as the server is concerned.
  ASSERT_TRUE(PumpUntil([&] { return log.Count("Checksum server:") == 1 && master.PeerCount() == 0; },
                        {&master, &client}));
  for (int i = 0; i < 20; ++i) master.Tick();
  EXPECT_EQ(masterDisconnects, 0);
}

TEST_F(TransportTest, DisconnectThenReconnect) {
  Connect();
  const NetPeer first = serverConnects[0];
  client.Stop();
  EXPECT_TRUE(log.Contains("Stop ENetTransport"));
  EXPECT_FALSE(client.didInit());
  EXPECT_EQ(client.role(), TransportRole::None);
  EXPECT_EQ(client.PeerCount(), 0u);
  ASSERT_TRUE(Pump([&] { return !serverDisconnects.empty(); }));
  // The reported peer is a copy made at connect time, intact after ENet reset it.
  EXPECT_EQ(serverDisconnects[0].id, first.id);
  EXPECT_EQ(serverDisconnects[0].ip, "127.0.0.1");
  EXPECT_TRUE(log.Contains(fmt::format("Client disconnected! ID:{0}, IP:127.0.0.1, reason: 0", first.id)));
  // A second Stop only logs.
  client.Stop();
  EXPECT_EQ(log.Count("Stop ENetTransport"), 2);

  clientConnects.clear();
  serverConnects.clear();
  Connect();
  ASSERT_TRUE(client.Send(CM_Connect{"again"}));
  ASSERT_TRUE(Pump([&] { return !serverGot.empty(); }));
  EXPECT_EQ(serverGot.back(), "again");
}

TEST_F(TransportTest, ServerClosingIsSeenByTheClientAndAStopInsideTheHandlerIsSafe) {
  Connect();
  // Like the game's client: stop the transport from inside the disconnect handler.
  client.OnPeerDisconnect.Subscribe([this](const NetPeer&) { client.Stop(); });
  server.DisconnectPeer(serverConnects[0].id, 7, true);
  ASSERT_TRUE(Pump([&] { return !clientDisconnects.empty(); }));
  EXPECT_EQ(clientDisconnects[0].ip, "127.0.0.1");
  EXPECT_TRUE(log.Contains("reason: 7"));
  EXPECT_FALSE(client.didInit());
  EXPECT_EQ(client.host(), nullptr);
  ASSERT_TRUE(Pump([&] { return !serverDisconnects.empty(); }));
  EXPECT_EQ(server.PeerCount(), 0u);
}

TEST_F(TransportTest, StopFromAHandlerEndsTheTickWithQueuedEventsLeft) {
  Connect();
  ASSERT_TRUE(client.Send(CM_Connect{"hello"}));
  ASSERT_TRUE(Pump([&] { return !serverGot.empty(); }));
  int handled = 0;
  LocalTransport& c = client;
  client.router = std::make_unique<LocalTransport::MessageRouter>();
  client.router->Register<SM_ConnectResponse>([&](uint32_t, const SM_ConnectResponse&) {
    ++handled;
    c.Stop();
  });
  for (int i = 0; i < 5; ++i) server.Send(lastClientPeer, SM_ConnectResponse{"x"});
  server.Tick();
  ASSERT_TRUE(ClientSocketReadable());
  // First tick: serviced event 1, stop requested inside the handler.
  client.Tick();
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(client.didInit());
  EXPECT_EQ(client.host(), nullptr);
  client.Tick();
  EXPECT_EQ(handled, 1);
  ASSERT_TRUE(Pump([&] { return !serverDisconnects.empty(); }));
}

TEST_F(TransportTest, HandlerAndDecodeErrorsAreLoggedAndTheLoopGoesOn) {
  Connect();
  client.router = std::make_unique<LocalTransport::MessageRouter>();
  client.router->Register<SM_ConnectResponse>([&](uint32_t, const SM_ConnectResponse& m) {
    if (m.message == "boom") throw std::runtime_error("handler failed");
    clientGot.push_back(*m.message);
  });
  server.Send(serverConnects[0].id, SM_ConnectResponse{"boom"});
  const uint8_t truncated[] = {0x48, 0xDB, 0x35, 0x00, 0x01, 0xFD};  // SM_ConnectResponse, cut
  const uint8_t tiny[] = {0x01, 0x02};
  server.SendBytes(serverConnects[0].id, truncated);
  server.SendBytes(serverConnects[0].id, tiny);
  server.Send(serverConnects[0].id, SM_ConnectResponse{"after"});
  ASSERT_TRUE(Pump([&] { return !clientGot.empty(); }));
  EXPECT_EQ(clientGot[0], "after");
  EXPECT_TRUE(log.Contains("Router Exception!\nhandler failed"));
  EXPECT_TRUE(log.Contains("Router Exception!\nMessage is truncated"));
  EXPECT_TRUE(log.Contains("Message is too short! (2 < 4) Can't read it's length"));
  EXPECT_EQ(client.PeerCount(), 1u);
}

TEST_F(TransportTest, FailedConnectionAttemptReportsTheServerPeer) {
  // Nothing listens on the port the server leaves behind.
  const uint16_t deadPort = port;
  server.Stop();
  client.SetPeerTimeout(4, 100, 400);
  client.StartClient("127.0.0.1", deadPort);
  ASSERT_TRUE(PumpUntil([&] { return !clientDisconnects.empty(); }, {&client}));
  EXPECT_EQ(clientDisconnects[0].ip, "127.0.0.1");
  EXPECT_EQ(clientDisconnects[0].port, deadPort);
  EXPECT_TRUE(clientConnects.empty());

  // A start that cannot even begin is reported the same way at the next tick.
  clientDisconnects.clear();
  client.StartClient("", deadPort);
  client.Tick();
  ASSERT_EQ(clientDisconnects.size(), 1u);
}

}  // namespace
