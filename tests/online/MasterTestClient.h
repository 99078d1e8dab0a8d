/*
 * Turns the server's messages into plain vectors in order of arrival, so that a test can tick the
 * transport and poll them. Connection events go into a flag and a running count in the same way.
 * Nothing here waits or ticks by itself.
 */
#pragma once
// A game-side client of the master set for tests: records every message
// and connection event it sees.
#include <optional>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/ENetTransport.h"

namespace net_test {

struct MasterTestClient {
  // The handlers are in place before a test can start the connection, so the first reply is
  // already recorded. They capture this, so the client has to stay at one address for its whole
  // life.
  MasterTestClient() {
    using namespace Net::Master;
    transport.Init();
    auto& r = *transport.router;
    r.Register<SM_JoinResponse>([this](uint32_t, const SM_JoinResponse& m) { joins.push_back(m.response); });
    r.Register<SM_ServerInfo>([this](uint32_t, const SM_ServerInfo& m) { online.push_back(m.online); });
    r.Register<SM_LoginResult>([this](uint32_t, const SM_LoginResult& m) { logins.push_back(m); });
    r.Register<SM_LoginInfo>([this](uint32_t, const SM_LoginInfo& m) { loginInfos.push_back(m); });
    r.Register<SM_SetUsernameResult>([this](uint32_t, const SM_SetUsernameResult& m) { names.push_back(m); });
    r.Register<SM_ChatMessage>([this](uint32_t, const SM_ChatMessage& m) { chats.push_back(m.message); });
    transport.OnPeerConnect.Subscribe([this](const NetPeer&) { connected = true; });
    transport.OnPeerDisconnect.Subscribe([this](const NetPeer&) {
      connected = false;
      ++disconnects;
    });
  }

  // Leaves connected and disconnects as they are: they follow the connection, and a test that
  // reconnects goes on counting drops.
  void ClearMessages() {
    joins.clear();
    online.clear();
    logins.clear();
    loginInfos.clear();
    names.clear();
    chats.clear();
  }

  ENetTransport<Net::Master::IMasterMessage> transport;
  bool connected = false;
  int disconnects = 0;
  std::vector<Net::Master::SM_JoinResponse::Enum> joins;
  std::vector<int32_t> online;
  std::vector<Net::Master::SM_LoginResult> logins;
  std::vector<Net::Master::SM_LoginInfo> loginInfos;
  std::vector<Net::Master::SM_SetUsernameResult> names;
  std::vector<Net::Master::ChatMessage> chats;
};

}  // namespace net_test
