/*
 * Runs one ENet host as client or server and turns its events into connect and disconnect calls
 * and routed frames. StartClient or StartServer makes the host; after that the owner must call
 * Tick regularly, which passes events to HandleEvent. That method keeps peers_, the table that
 * sending and IsConnected go by. Queued frames leave at the latest with the flush that ends a
 * Tick. Stop takes the host out of use through Retire and Close, and inside a handler the closing
 * waits until the event loop has ended.
 */
#include "online/transport/ENetTransportCore.h"

#include <enet/enet.h>

#include <exception>

#include "core/util/Log.h"

namespace {

std::string IpText(const ENetAddress& address) {
  char buffer[64] = {};
  if (enet_address_get_host_ip(&address, buffer, sizeof buffer) != 0) return "?";
  return buffer;
}

// The id is the peer's index within this host, so a later connection may get the id of one that
// has gone.
NetPeer Describe(const ENetPeer* peer) {
  return NetPeer{peer->incomingPeerID, IpText(peer->address), peer->address.port};
}

}  // namespace

ENetTransportCore::ENetTransportCore(uint32_t checksum) : checksum_(checksum) {}

ENetTransportCore::~ENetTransportCore() {
  if (host_) {
    Retired retired = Retire();
    Close(retired);
  }
  CloseRetired();
}

void ENetTransportCore::StartClient(const std::string& ip, uint16_t port) {
  Log::Info(fmt::format("Connecting to {0}:{1}...", ip, port));
  if (host_) Stop();  // a second start begins afresh instead of leaking the host
  role_ = TransportRole::Client;
  peers_.clear();
  serverInfo_ = NetPeer{0, ip, port};
  serverAttemptOpen_ = true;
  pendingStartFailure_ = false;

  ENetAddress address{};
  address.port = port;
  if (enet_address_set_host(&address, ip.c_str()) != 0) {
    Log::Error(fmt::format("Could not resolve {0}", ip));
    // Only noted here, so the caller hears of the failure from Tick and not from inside its own
    // StartClient call.
    pendingStartFailure_ = true;
    return;
  }
  // No address makes this a client host with room for one peer, the server; the zeros set no limit
  // of our own on channels or bandwidth.
  host_ = enet_host_create(nullptr, 1, 0, 0, 0);
  if (!host_) {
    Log::Error("Could not create the ENet host");
    pendingStartFailure_ = true;
    return;
  }
  host_->maximumPacketSize = maximumPacketSize_;
  host_->maximumWaitingData = maximumWaitingData_;
  didInit_ = true;
  // This only queues the attempt; the outcome comes as an event in a later Tick. ENet raises the
  // channel count of 0 to one, which is enough because all sends use channel 0.
  serverPeer_ = enet_host_connect(host_, &address, 0, checksum_);
  if (!serverPeer_) {
    Log::Error(fmt::format("Could not connect to {0}:{1}", ip, port));
    enet_host_destroy(host_);
    host_ = nullptr;
    didInit_ = false;
    pendingStartFailure_ = true;
    return;
  }
  serverInfo_ = NetPeer{serverPeer_->incomingPeerID, IpText(address), port};
  ApplySettings(serverPeer_);
}

bool ENetTransportCore::StartServer(uint16_t port, size_t peerLimit, const std::string& bindAddress) {
  // The running host goes first, so a start that fails below leaves no host in use.
  if (host_) Stop();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    Log::Error(fmt::format("Bad bind address {0}", bindAddress));
    return false;
  }
  host_ = enet_host_create(&address, peerLimit, 0, 0, 0);
  if (!host_) {
    Log::Error(fmt::format("Could not listen on port {0}", port));
    return false;
  }
  host_->maximumPacketSize = maximumPacketSize_;
  host_->maximumWaitingData = maximumWaitingData_;
  role_ = TransportRole::Server;
  peers_.clear();
  serverPeer_ = nullptr;
  // Clears the server of an earlier StartClient, so ServerPeerId has no answer in the server role.
  serverInfo_.reset();
  serverAttemptOpen_ = false;
  pendingStartFailure_ = false;
  didInit_ = true;
  return true;
}

void ENetTransportCore::Tick() {
  // A Tick from inside a handler does nothing. This also keeps receiveBuffer_ unchanged while a
  // frame in it is being routed.
  if (ticking_) return;
  if (pendingStartFailure_) {
    // Cleared before the event is raised, so if a handler calls StartClient again and that fails
    // too, the new failure is kept for the next Tick.
    pendingStartFailure_ = false;
    serverAttemptOpen_ = false;
    if (serverInfo_) OnPeerDisconnect.Raise(*serverInfo_);
  }
  if (!didInit_ || !host_) return;

  // Runs on every way out, also when a handler throws. ticking_ is cleared first, then hosts
  // stopped during the loop are closed, and last the current host, perhaps a new one, sends what
  // the handlers queued.
  struct Guard {
    ENetTransportCore& self;
    ~Guard() {
      self.ticking_ = false;
      self.CloseRetired();
      if (self.host_) enet_host_flush(self.host_);
    }
  } guard{*this};
  ticking_ = true;
  // The loop stays with this host even if a handler changes host_. A stopped host is not freed
  // until the guard runs, so a restarted one cannot have the same address and the comparison below
  // can be relied on.
  ENetHost* const tickHost = host_;
  for (;;) {
    ENetEvent event{};
    bool fromQueue = true;
    // Events already queued are taken without touching the socket. With three queued, all three
    // are handled, then the host is serviced once, and an event from that is the last of this
    // Tick; others wait for the next.
    int got = enet_host_check_events(tickHost, &event);
    if (got <= 0) {
      fromQueue = false;
      got = enet_host_service(tickHost, &event, 0);
      if (got < 0) Log::Error("ENet service failed");
      if (got <= 0) break;
    }
    HandleEvent(&event);
    // A handler stopped (or restarted) the transport: this host is done.
    if (!didInit_ || host_ != tickHost) break;
    if (!fromQueue) break;
  }
}

void ENetTransportCore::HandleEvent(void* raw) {
  auto& event = *static_cast<ENetEvent*>(raw);
  ENetPeer* const peer = event.peer;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      NetPeer info = Describe(peer);
      if (role_ == TransportRole::Server) {
        Log::Info("Incoming connection from " + info.ip);
        Log::Info(fmt::format("Checksum server:{0} client:{1}", checksum_, event.data));
        // The event's data is what the client passed when connecting, its own checksum. A refused
        // peer never enters peers_, so its later packets and its disconnect are not passed on.
        if (useChecksumConnectionApproval && event.data != checksum_) {
          Log::Info("Checksums don't match! Reject connection");
          enet_peer_disconnect(peer, 1);
          return;
        }
        ApplySettings(peer);
      }
      if (peer == serverPeer_) serverAttemptOpen_ = false;
      // Entered before the event is raised, so a connect handler can already send to the peer.
      peers_[info.id] = Slot{peer, info};
      OnPeerConnect.Raise(info);
      Log::Info(fmt::format("Client connected! ID:{0}, IP:{1}", info.id, info.ip));
      return;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const auto it = peers_.find(peer->incomingPeerID);
      if (it != peers_.end() && it->second.native == peer) {
        // Copied because erasing destroys the slot. The entry goes before the event is raised, so
        // handlers see the peer as no longer connected.
        const NetPeer info = it->second.info;  // ENet has reset the peer already
        peers_.erase(it);
        OnPeerDisconnect.Raise(info);
        Log::Info(fmt::format("Client disconnected! ID:{0}, IP:{1}, reason: {2}", info.id, info.ip, event.data));
      } else if (role_ == TransportRole::Client && peer == serverPeer_ && serverAttemptOpen_ && serverInfo_) {
        // The connection attempt failed before it was established.
        serverAttemptOpen_ = false;
        const NetPeer info = *serverInfo_;
        OnPeerDisconnect.Raise(info);
        Log::Info(fmt::format("Client disconnected! ID:{0}, IP:{1}, reason: {2}", info.id, info.ip, event.data));
      }
      return;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const uint32_t id = peer->incomingPeerID;
      const auto it = peers_.find(id);
      // Only peers that connected (and were accepted) are heard.
      const bool accepted = it != peers_.end() && it->second.native == peer &&
                            (!receiveFilter_ || receiveFilter_(id, event.packet->dataLength));
      // The bytes are copied so the packet can be destroyed before routing; a handler may then
      // stop the transport or throw without touching or leaking it.
      if (accepted) receiveBuffer_.assign(event.packet->data, event.packet->data + event.packet->dataLength);
      enet_packet_destroy(event.packet);
      if (!accepted) return;
      // An exception from a message handler costs only that message; the remaining events are
      // still handled.
      try {
        RouteFrame(id, receiveBuffer_);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("Router Exception!\n{0}", e.what()));
      } catch (...) {
        Log::Error("Router Exception!\nunknown error");
      }
      return;
    }
    case ENET_EVENT_TYPE_NONE:
      return;
  }
}

// Raises no disconnect event for the peers it drops. serverInfo_ is kept, so ServerPeerId still
// answers, while IsConnected is false for every id.
void ENetTransportCore::Stop() {
  Log::Info("Stop ENetTransport");
  if (host_) {
    Retired retired = Retire();
    if (ticking_) {
      retired_.push_back(std::move(retired));
    } else {
      Close(retired);
    }
  }
  peers_.clear();
  role_ = TransportRole::None;
  didInit_ = false;
}

// Must run before peers_ is cleared and role_ reset, as it reads both. A client's server peer is
// listed even while still connecting, when it is not in peers_ yet.
ENetTransportCore::Retired ENetTransportCore::Retire() {
  Retired retired;
  retired.host = host_;
  if (role_ == TransportRole::Server) {
    for (const auto& [id, slot] : peers_) retired.disconnect.push_back(slot.native);
  } else if (serverPeer_) {
    retired.disconnect.push_back(serverPeer_);
  }
  host_ = nullptr;
  serverPeer_ = nullptr;
  serverAttemptOpen_ = false;
  return retired;
}

void ENetTransportCore::Close(Retired& retired) {
  for (ENetPeer* peer : retired.disconnect) enet_peer_disconnect(peer, 0);
  // Destroying the host sends nothing, so the disconnect notices have to be flushed first. No
  // answer is awaited.
  enet_host_flush(retired.host);
  enet_host_destroy(retired.host);
  retired.host = nullptr;
}

void ENetTransportCore::CloseRetired() {
  auto retired = std::move(retired_);
  retired_.clear();
  for (auto& r : retired) Close(r);
}

// Reads and sends nothing itself, so a Tick must follow. ENet's resends and pings also wait
// meanwhile, which speaks for short time-outs.
void ENetTransportCore::WaitForTraffic(uint32_t timeoutMs) {
  if (!host_ || ticking_) return;
  // Queued events would not wake the socket wait, so they have to be checked for first.
  if (!enet_list_empty(&host_->dispatchQueue)) return;
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  enet_socket_wait(host_->socket, &condition, timeoutMs);
}

bool ENetTransportCore::SendBytes(uint32_t peerId, std::span<const uint8_t> frame, PacketSend sendArg) {
  const auto it = peers_.find(peerId);
  if (it == peers_.end()) return false;
  const enet_uint32 flags = sendArg == PacketSend::None ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), flags);
  if (!packet) return false;
  // ENet owns the packet only once the send succeeds; after a failure it is still ours to destroy.
  if (enet_peer_send(it->second.native, 0, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

// The packet is made when the first peer is accepted, so no takers means no allocation. Each
// successful send adds a reference: with three takers, ENet frees it after the third is finished.
// An empty filter accepts everyone. The filter must not change peers_, which is being walked.
void ENetTransportCore::SendToEach(std::span<const uint8_t> frame, const std::function<bool(uint32_t)>& filter,
                                   PacketSend sendArg) {
  ENetPacket* packet = nullptr;
  for (const auto& [id, slot] : peers_) {
    if (filter && !filter(id)) continue;
    if (!packet) {
      packet = enet_packet_create(frame.data(), frame.size(), sendArg == PacketSend::None ? 0 : ENET_PACKET_FLAG_RELIABLE);
      if (!packet) return;
    }
    enet_peer_send(slot.native, 0, packet);
  }
  // Nobody took it (no peer accepted, or every send failed).
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

void ENetTransportCore::DisconnectPeer(uint32_t peerId, uint32_t data, bool afterQueuedSends) {
  const auto it = peers_.find(peerId);
  if (it == peers_.end()) return;
  // The peer stays in the table until its disconnect event arrives.
  if (afterQueuedSends) {
    enet_peer_disconnect_later(it->second.native, data);
  } else {
    enet_peer_disconnect(it->second.native, data);
  }
}

std::vector<NetPeer> ENetTransportCore::ConnectedPeers() const {
  std::vector<NetPeer> out;
  out.reserve(peers_.size());
  for (const auto& [id, slot] : peers_) out.push_back(slot.info);
  return out;
}

std::optional<uint32_t> ENetTransportCore::ServerPeerId() const {
  if (!serverInfo_) return std::nullopt;
  return serverInfo_->id;
}

uint16_t ENetTransportCore::Port() const { return host_ ? host_->address.port : 0; }

void ENetTransportCore::SetPeerTimeout(uint32_t limit, uint32_t minimumMs, uint32_t maximumMs) {
  timeoutLimit_ = limit;
  timeoutMinimum_ = minimumMs;
  timeoutMaximum_ = maximumMs;
  for (auto& [id, slot] : peers_) ApplySettings(slot.native);
  // A server still being connected to is not in peers_ yet, so it is covered separately.
  if (serverPeer_) ApplySettings(serverPeer_);
}

// The value is stored as well as applied, because each start makes a new host and copies it from
// here.
void ENetTransportCore::SetMaximumPacketSize(size_t bytes) {
  maximumPacketSize_ = bytes;
  if (host_) host_->maximumPacketSize = bytes;
}

void ENetTransportCore::SetReceiveFilter(std::function<bool(uint32_t, size_t)> filter) {
  receiveFilter_ = std::move(filter);
}

// With all three values at zero ENet is not called, and the peer keeps the time-outs it has.
void ENetTransportCore::ApplySettings(_ENetPeer* peer) const {
  if (timeoutLimit_ || timeoutMinimum_ || timeoutMaximum_)
    enet_peer_timeout(peer, timeoutLimit_, timeoutMinimum_, timeoutMaximum_);
}

void ENetTransportCore::SetMaximumWaitingData(size_t bytes) {
  maximumWaitingData_ = bytes;
  if (host_) host_->maximumWaitingData = bytes;
}
