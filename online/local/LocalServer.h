#pragma once
// Server side of play over a local network. Only the skeleton exists:
// nothing starts it yet.
#include <memory>

#include "online/messages/LocalMessages.h"
#include "online/transport/ENetTransport.h"

class LocalServer {
 public:
  void Init();
  void Stop();
  void Protocol_OnPeerConnect(const NetPeer& peer);
  void Protocol_OnPeerDisconnect(const NetPeer& peer);
  void OnMessage_Connect(uint32_t peer, const Net::Local::CM_Connect& msg);

  std::unique_ptr<ENetTransport<Net::Local::ILocalMessage>> network;
};
