/*
 * Sets up an ENet transport for the local message set and routes its connect response and peer
 * events to the members below. Init has to run before there is a transport to stop, and a second
 * Init replaces the earlier one.
 */
#include "online/local/LocalClient.h"

#include "core/util/Log.h"

void LocalClient::Init() {
  network = std::make_unique<ENetTransport<Net::Local::ILocalMessage>>();
  network->Init();
  network->router->Register<Net::Local::SM_ConnectResponse>(
      [this](uint32_t peer, const Net::Local::SM_ConnectResponse& msg) { OnMessage_ConnectResponse(peer, msg); });
  network->OnPeerConnect.Subscribe([this](const NetPeer& peer) { Protocol_OnPeerConnect(peer); });
  network->OnPeerDisconnect.Subscribe([this](const NetPeer& peer) { Protocol_OnPeerDisconnect(peer); });
}

void LocalClient::Stop() {
  // Stop may come before Init, when there is no transport yet.
  if (network) network->Stop();
}

void LocalClient::Protocol_OnPeerConnect(const NetPeer&) { Log::Info("Connected "); }

void LocalClient::Protocol_OnPeerDisconnect(const NetPeer&) {}

void LocalClient::OnMessage_ConnectResponse(uint32_t, const Net::Local::SM_ConnectResponse&) {}
