#pragma once
// Typed messages over one ENet host, for one message set T (the set's
// marker, e.g. Net::Master::IMasterMessage). Frames are the 4-byte id of
// the message type followed by its body; the set's checksum travels as the
// connect data.
//
//   ENetTransport<IMasterMessage> t;
//   t.Init();
//   t.router->Register<SM_ServerInfo>([](uint32_t peer, const SM_ServerInfo& m) { ... });
//   t.StartClient("127.0.0.1", 26000);
//   every frame: t.Tick();  t.Send(CM_JoinInfo{1});
#include <memory>
#include <vector>

#include "core/util/Log.h"
#include "online/transport/ENetTransportCore.h"
#include "online/transport/MessageProtocol.h"
#include "online/transport/MessageRouter.h"

template <class T>
class ENetTransport : public ENetTransportCore {
 public:
  using MessageProtocol = ::MessageProtocol<T>;
  using MessageRouter = ::MessageRouter<T>;

  ENetTransport() : ENetTransportCore(MessageProtocol::Shared().crc32) { sendBuffer_.reserve(128); }

  // The set's shared tables and a new, empty router.
  void Init() {
    protocol = &MessageProtocol::Shared();
    router = std::make_unique<MessageRouter>();
  }

  // To the server of StartClient. Before any StartClient there is no server:
  // logged and dropped.
  template <class M>
    requires(MessageProtocol::template Contains<M>)
  bool Send(const M& message, PacketSend sendArg = PacketSend::Reliable) {
    const auto server = ServerPeerId();
    if (!server) {
      Log::Error("Server can't send message to itself!");
      return false;
    }
    return Send(*server, message, sendArg);
  }

  // To a connected peer; anything else is dropped without a word (a peer
  // that is not connected yet, or any more).
  template <class M>
    requires(MessageProtocol::template Contains<M>)
  bool Send(uint32_t peerId, const M& message, PacketSend sendArg = PacketSend::Reliable) {
    if (!IsConnected(peerId)) return false;
    sendBuffer_.clear();
    MessageProtocol::WriteFrame(message, sendBuffer_);
    return SendBytes(peerId, sendBuffer_, sendArg);
  }

  // To every connected peer accepted by filter(peerId); encoded once.
  template <class M, class Filter>
    requires(MessageProtocol::template Contains<M>)
  void Broadcast(const M& message, Filter&& filter) {
    sendBuffer_.clear();
    MessageProtocol::WriteFrame(message, sendBuffer_);
    SendToEach(sendBuffer_, std::forward<Filter>(filter));
  }

  const MessageProtocol* protocol = nullptr;
  std::unique_ptr<MessageRouter> router;

 protected:
  void RouteFrame(uint32_t peerId, std::span<const uint8_t> frame) override {
    if (!router) {
      Log::Error("ENetTransport received a message before Init");
      return;
    }
    router->Route(peerId, frame);
  }

 private:
  std::vector<uint8_t> sendBuffer_;
};
