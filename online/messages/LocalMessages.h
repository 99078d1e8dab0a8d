/*
 * Defines the two local-play messages, each holding a single optional string, and gathers them
 * into one list. Members exposes the fields as member pointers, so generic code can walk a message
 * without knowing its type.
 */
#pragma once
// The message set of play over a local network (only its skeleton exists).
#include <cstdint>
#include <tuple>

#include "online/transport/MessageCodec.h"
#include "online/transport/MessageProtocol.h"

namespace Net::Local {

struct ILocalMessage : INetworkMessage {};

enum class LocalNetworkRole : uint8_t { None = 0, Client = 1, Server = 2, Host = 3 };

struct CM_Connect {
  NetString username;
  static constexpr auto Members() { return std::tuple{&CM_Connect::username}; }
  friend bool operator==(const CM_Connect&, const CM_Connect&) = default;
};

struct SM_ConnectResponse {
  NetString message;
  static constexpr auto Members() { return std::tuple{&SM_ConnectResponse::message}; }
  friend bool operator==(const SM_ConnectResponse&, const SM_ConnectResponse&) = default;
};

using MessageTypes = MessageList<ILocalMessage, SM_ConnectResponse, CM_Connect>;

}  // namespace Net::Local

// Links the interface type to its list, so a transport templated on ILocalMessage can find the
// message types.
template <>
struct Net::MessageSetOf<Net::Local::ILocalMessage> {
  using Types = Net::Local::MessageTypes;
};
