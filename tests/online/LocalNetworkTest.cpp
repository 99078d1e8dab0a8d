/*
 * Checks the local network's life cycle and one real exchange over loopback. Init alone only
 * publishes the instance and creates no transports; the second test starts a server and a client
 * by hand, connects them and sends one message each way.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "NetTestUtil.h"
#include "online/local/LocalNetwork.h"

namespace {

using namespace Net::Local;

TEST(LocalNetwork, InitSetsTheInstanceAndStartsNothing) {
  {
    LocalNetwork network;
    network.Init();
    EXPECT_EQ(LocalNetwork::inst, &network);
    EXPECT_EQ(network.role, LocalNetworkRole::None);
    network.Tick();
    network.Stop();
    EXPECT_EQ(network.client.network, nullptr);
    EXPECT_EQ(network.server.network, nullptr);
    network.client.Stop();  // safe without Init
  }
  // Leaving the inner scope destroyed the network, which must take its pointer out of the static.
  EXPECT_EQ(LocalNetwork::inst, nullptr);
}

TEST(LocalNetwork, ClientAndServerSpeakTheLocalSet) {
  engine::LogCapture log;
  LocalServer server;
  LocalClient client;
  server.Init();
  client.Init();
  EXPECT_EQ(client.network->checksum(), MessageProtocol<ILocalMessage>::Shared().crc32);
  EXPECT_EQ(client.network->router->deserializeFunctions.count(0x0035DB48), 1u);
  EXPECT_EQ(server.network->router->deserializeFunctions.count(0x1816151F), 1u);

  ASSERT_TRUE(server.network->StartServer(0, 4, "127.0.0.1"));
  client.network->StartClient("127.0.0.1", server.network->Port());
  // Both ends have to be ready, the client by its log line and the server by its peer count, since
  // a message sent earlier would be dropped.
  ASSERT_TRUE(net_test::PumpUntil([&] { return log.Contains("Connected ") && server.network->PeerCount() == 1; },
                                  {server.network.get(), client.network.get()}));
  client.network->Send(CM_Connect{"Player_01"});
  server.network->Send(server.network->ConnectedPeers().at(0).id, SM_ConnectResponse{"hi"});
  for (int i = 0; i < 5; ++i) {
    server.network->Tick();
    client.network->Tick();
  }
  EXPECT_FALSE(log.Contains("Unknown messageID"));
  client.Stop();
  server.Stop();
  EXPECT_FALSE(client.network->didInit());
  EXPECT_FALSE(server.network->didInit());
}

}  // namespace
