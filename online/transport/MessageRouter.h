#pragma once
// Id-to-handler table of one message set: a registered handler receives the
// decoded record; frames that are too short or carry an unknown id are
// logged and dropped. Decoding errors and handler errors propagate to the
// caller (the transport logs them).
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <unordered_map>

#include "core/util/Log.h"
#include "online/transport/MessageProtocol.h"

template <class T>
class MessageRouter {
 public:
  using Function = std::function<void(uint32_t peerId, std::span<const uint8_t> body)>;

  // handler(uint32_t peerId, const M& message). Registering a type twice is
  // a programming error and throws.
  template <class M, class F>
  void Register(F&& handler) {
    const uint32_t id = MessageProtocol<T>::template IdOf<M>();
    if (deserializeFunctions.count(id))
      throw std::logic_error(fmt::format("A handler for {0} is already registered!", Net::SimpleTypeName<M>()));
    deserializeFunctions.emplace(id, [h = std::forward<F>(handler)](uint32_t peerId, std::span<const uint8_t> body) {
      h(peerId, Net::DecodeBody<M>(body));
    });
  }

  // bytes = a whole frame: 4-byte little-endian id, then the body.
  void Route(uint32_t peerId, std::span<const uint8_t> bytes) const {
    if (bytes.size() < 4) {
      Log::Error(fmt::format("Message is too short! ({0} < 4) Can't read it's length", bytes.size()));
      return;
    }
    const uint32_t id = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                        uint32_t{bytes[3]} << 24;
    const auto it = deserializeFunctions.find(id);
    if (it == deserializeFunctions.end()) {
      Log::Error(fmt::format("Unknown messageID: {0}!", id));
      return;
    }
    it->second(peerId, bytes.subspan(4));
  }

  std::unordered_map<uint32_t, Function> deserializeFunctions;
};
