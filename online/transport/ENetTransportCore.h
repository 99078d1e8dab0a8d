#pragma once
// One ENet host and its peers, without knowing any message set: connects,
// drains ENet's events once per Tick and hands received frames to
// RouteFrame. ENetTransport<T> adds the typed messages on top.
//
// Runs on one thread. Handlers run inside Tick; a Stop from inside one is
// safe: the host is closed once the event loop has ended.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "online/transport/NetPeer.h"
#include "online/transport/PeerEvent.h"

struct _ENetHost;
struct _ENetPeer;

enum class TransportRole : int32_t { None = 0, Server = 1, Client = 2 };

enum class PacketSend : uint8_t { None = 0, Reliable = 1 };

class ENetTransportCore {
 public:
  explicit ENetTransportCore(uint32_t checksum);
  virtual ~ENetTransportCore();
  ENetTransportCore(const ENetTransportCore&) = delete;
  ENetTransportCore& operator=(const ENetTransportCore&) = delete;

  // Connects to ip (a name or a dotted address); the connect data is the
  // message set's checksum. A failed start is reported like a failed
  // connection attempt: OnPeerDisconnect at the next Tick.
  void StartClient(const std::string& ip, uint16_t port);
  // Listens on port (0 picks a free one, see Port()). False when it cannot.
  bool StartServer(uint16_t port, size_t peerLimit, const std::string& bindAddress = {});

  // Drains the queued events, services the host at most once (time-out 0),
  // then flushes everything sent during the frame.
  void Tick();
  void Stop();

  // Blocks up to timeoutMs until a datagram arrives (or returns at once when
  // events are already queued), for loops that would otherwise spin.
  void WaitForTraffic(uint32_t timeoutMs);

  // Sends a ready frame to a connected peer; false (nothing sent) when the
  // peer is not connected.
  bool SendBytes(uint32_t peerId, std::span<const uint8_t> frame, PacketSend sendArg = PacketSend::Reliable);
  // Sends one frame to every connected peer that filter(peerId) accepts,
  // sharing a single ENet packet between them.
  void SendToEach(std::span<const uint8_t> frame, const std::function<bool(uint32_t peerId)>& filter,
                  PacketSend sendArg = PacketSend::Reliable);
  // Closes a peer's connection with data as the reason. afterQueuedSends lets
  // what was already sent to it arrive first.
  void DisconnectPeer(uint32_t peerId, uint32_t data, bool afterQueuedSends);

  TransportRole role() const { return role_; }
  bool didInit() const { return didInit_; }
  uint32_t checksum() const { return checksum_; }
  bool IsConnected(uint32_t peerId) const { return peers_.count(peerId) != 0; }
  size_t PeerCount() const { return peers_.size(); }
  std::vector<NetPeer> ConnectedPeers() const;
  // The server of the last StartClient, connected or not.
  std::optional<uint32_t> ServerPeerId() const;
  // Bound port of the host (0 when none).
  uint16_t Port() const;
  _ENetHost* host() const { return host_; }

  // Applied to every peer from now on (0 keeps ENet's default).
  void SetPeerTimeout(uint32_t limit, uint32_t minimumMs, uint32_t maximumMs);
  // Largest packet ENet accepts from a peer (it drops bigger ones).
  void SetMaximumPacketSize(size_t bytes);
  // Most data ENet buffers for one peer before it drops the connection.
  void SetMaximumWaitingData(size_t bytes);
  // Called before a received packet is routed; returning false drops it.
  void SetReceiveFilter(std::function<bool(uint32_t peerId, size_t size)> filter);

  PeerEvent OnPeerConnect;
  PeerEvent OnPeerDisconnect;
  // In the server role, refuse clients whose connect data differs from the
  // checksum.
  bool useChecksumConnectionApproval = false;

 protected:
  virtual void RouteFrame(uint32_t peerId, std::span<const uint8_t> frame) = 0;

 private:
  struct Slot {
    _ENetPeer* native = nullptr;
    NetPeer info;
  };
  struct Retired {
    _ENetHost* host = nullptr;
    std::vector<_ENetPeer*> disconnect;
  };

  void HandleEvent(void* event);
  void ApplySettings(_ENetPeer* peer) const;
  Retired Retire();
  static void Close(Retired& retired);
  void CloseRetired();

  uint32_t checksum_;
  TransportRole role_ = TransportRole::None;
  bool didInit_ = false;
  _ENetHost* host_ = nullptr;
  _ENetPeer* serverPeer_ = nullptr;
  std::optional<NetPeer> serverInfo_;
  bool serverAttemptOpen_ = false;  // connecting, no connect event yet
  bool pendingStartFailure_ = false;
  std::unordered_map<uint32_t, Slot> peers_;
  std::vector<Retired> retired_;
  bool ticking_ = false;
  std::vector<uint8_t> receiveBuffer_;
  std::function<bool(uint32_t, size_t)> receiveFilter_;
  uint32_t timeoutLimit_ = 0, timeoutMinimum_ = 0, timeoutMaximum_ = 0;
  size_t maximumPacketSize_ = size_t{1} << 20;
  size_t maximumWaitingData_ = size_t{4} << 20;
};
