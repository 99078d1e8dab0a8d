/*
 * Sets up an ENet transport for the local message set and routes the connect message and peer
 * events to handlers that do nothing. Init does not start listening; it only prepares the
 * transport and its callbacks.
 */
#include "online/local/LocalServer.h"

void LocalServer::Init() {
  network = std::make_unique<ENetTransport<Net::Local::ILocalMessage>>();
  network->Init();
  network->router->Register<Net::Local::CM_Connect>(
      [this](uint32_t peer, const Net::Local::CM_Connect& msg) { OnMessage_Connect(peer, msg); });
  network->OnPeerConnect.Subscribe([this](const NetPeer& peer) { Protocol_OnPeerConnect(peer); });
  network->OnPeerDisconnect.Subscribe([this](const NetPeer& peer) { Protocol_OnPeerDisconnect(peer); });
}

void LocalServer::Stop() {
  // Without an earlier Init there is no transport to stop.
  if (network) network->Stop();
}

void LocalServer::Protocol_OnPeerConnect(const NetPeer&) {}

void LocalServer::Protocol_OnPeerDisconnect(const NetPeer&) {}

void LocalServer::OnMessage_Connect(uint32_t, const Net::Local::CM_Connect&) {}
