#pragma once
// The id tables of one message set. The set is declared once, as a
// MessageList whose first entry is the set's marker; each type's id is the
// stable hash of its simple name and the set's checksum is the CRC-32 of the
// ids in list order, so both follow from that one list.
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "online/transport/MessageCodec.h"
#include "online/transport/NetworkUtils.h"

namespace Net {

// Marker every message set extends.
struct INetworkMessage {};

template <class... Types>
struct MessageList {};

// Specialised next to each set's declaration: using Types = MessageList<...>.
template <class Marker>
struct MessageSetOf;

// Ids of the names in order; throws std::logic_error("Message types hash
// overlap!") when two names hash alike.
std::vector<uint32_t> HashMessageNames(std::span<const std::string_view> names);
// CRC-32 over the ids, each as 4 little-endian bytes.
uint32_t MessageSetChecksum(std::span<const uint32_t> ids);

template <class M>
inline constexpr uint32_t kMessageId = NetworkUtils::StableHash(SimpleTypeName<M>());

}  // namespace Net

template <class T>
class MessageProtocol {
 public:
  template <class M>
  static constexpr bool Contains = []<class... Types>(Net::MessageList<Types...>) {
    return (std::is_same_v<M, Types> || ...);
  }(typename Net::MessageSetOf<T>::Types{});

  template <class M>
  static constexpr uint32_t IdOf() {
    static_assert(Contains<M>, "message type is not part of this message set");
    return Net::kMessageId<M>;
  }

  // The whole frame: the type's id, then its body.
  template <class M>
  static void WriteFrame(const M& message, std::vector<uint8_t>& out) {
    Net::ByteWriter writer(out);
    writer.U32(IdOf<M>());
    Net::EncodeRecord(writer, message);
  }

  // Builds both maps and the checksum from the set's list.
  void Init() {
    messageTypeToUInt.clear();
    uintToMessageType.clear();
    Fill(typename Net::MessageSetOf<T>::Types{});
  }

  // Built once and shared by every transport of the set.
  static const MessageProtocol& Shared() {
    static const MessageProtocol protocol = [] {
      MessageProtocol p;
      p.Init();
      return p;
    }();
    return protocol;
  }

  std::unordered_map<std::type_index, uint32_t> messageTypeToUInt;
  std::unordered_map<uint32_t, std::type_index> uintToMessageType;
  std::vector<uint32_t> ids;  // table order
  uint32_t crc32 = 0;

 private:
  template <class... Types>
  void Fill(Net::MessageList<Types...>) {
    const std::string_view names[] = {Net::SimpleTypeName<Types>()...};
    ids = Net::HashMessageNames(names);
    const std::type_index types[] = {std::type_index(typeid(Types))...};
    for (size_t i = 0; i < ids.size(); ++i) {
      messageTypeToUInt.emplace(types[i], ids[i]);
      uintToMessageType.emplace(ids[i], types[i]);
    }
    crc32 = Net::MessageSetChecksum(ids);
  }
};
