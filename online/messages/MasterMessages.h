#pragma once
// The message set spoken between the game and the master server. CM_ types
// travel from client to server, SM_ types from server to client. The type
// names are part of the protocol: each id is the hash of the name, and the
// order of MessageTypes below fixes the set's checksum.
#include <cstdint>
#include <tuple>

#include "online/transport/MessageCodec.h"
#include "online/transport/MessageProtocol.h"

namespace Net::Master {

struct IMasterMessage : INetworkMessage {};

enum class UserRole : uint8_t { None = 0, Tester = 1, Vip = 2, Moderator = 3, Admin = 4, Developer = 5, Server = 6 };

// One line of the global chat (inside messages, not a message itself).
struct ChatMessage {
  NetDateTime sendTime;
  NetString message;
  NetString username;
  UserRole role = UserRole::None;
  static constexpr auto Members() {
    return std::tuple{&ChatMessage::sendTime, &ChatMessage::message, &ChatMessage::username, &ChatMessage::role};
  }
  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct CM_JoinInfo {
  int32_t clientVersion = 0;
  static constexpr auto Members() { return std::tuple{&CM_JoinInfo::clientVersion}; }
  friend bool operator==(const CM_JoinInfo&, const CM_JoinInfo&) = default;
};

struct SM_JoinResponse {
  enum class Enum : uint8_t { None = 0, Success = 1, SmallClientVersion = 2 };
  Enum response = Enum::None;
  static constexpr auto Members() { return std::tuple{&SM_JoinResponse::response}; }
  friend bool operator==(const SM_JoinResponse&, const SM_JoinResponse&) = default;
};

struct SM_ServerInfo {
  int32_t online = 0;  // players online
  static constexpr auto Members() { return std::tuple{&SM_ServerInfo::online}; }
  friend bool operator==(const SM_ServerInfo&, const SM_ServerInfo&) = default;
};

struct CM_LoginAsGuest {
  NetString deviceGUID;
  static constexpr auto Members() { return std::tuple{&CM_LoginAsGuest::deviceGUID}; }
  friend bool operator==(const CM_LoginAsGuest&, const CM_LoginAsGuest&) = default;
};

// serverAuthCode is a credential: never log it.
struct CM_LoginWithGoogle {
  NetString serverAuthCode;
  static constexpr auto Members() { return std::tuple{&CM_LoginWithGoogle::serverAuthCode}; }
  friend bool operator==(const CM_LoginWithGoogle&, const CM_LoginWithGoogle&) = default;
};

struct CM_SetUsername {
  NetString username;
  static constexpr auto Members() { return std::tuple{&CM_SetUsername::username}; }
  friend bool operator==(const CM_SetUsername&, const CM_SetUsername&) = default;
};

// The sender is the connection's account, so only the text travels.
struct CM_ChatMessage {
  NetString message;
  static constexpr auto Members() { return std::tuple{&CM_ChatMessage::message}; }
  friend bool operator==(const CM_ChatMessage&, const CM_ChatMessage&) = default;
};

struct SM_ChatMessage {
  ChatMessage message;
  static constexpr auto Members() { return std::tuple{&SM_ChatMessage::message}; }
  friend bool operator==(const SM_ChatMessage&, const SM_ChatMessage&) = default;
};

struct SM_LoginInfo {
  NetArray<ChatMessage> lastMessages;  // the recent chat
  static constexpr auto Members() { return std::tuple{&SM_LoginInfo::lastMessages}; }
  friend bool operator==(const SM_LoginInfo&, const SM_LoginInfo&) = default;
};

struct SM_SetUsernameResult {
  enum class ResultEnum : uint8_t { None = 0, Success = 1, UsernameAlreadyTaken = 2, AccountAlreadyHasUsername = 3 };
  NetString username;
  ResultEnum result = ResultEnum::None;
  static constexpr auto Members() { return std::tuple{&SM_SetUsernameResult::username, &SM_SetUsernameResult::result}; }
  friend bool operator==(const SM_SetUsernameResult&, const SM_SetUsernameResult&) = default;
};

struct SM_LoginResult {
  enum class LoginMessage : uint8_t { None = 0, GoogleAuthError = 1 };
  int32_t accountID = 0;  // -1: the login failed
  NetString username;
  UserRole role = UserRole::None;
  LoginMessage message = LoginMessage::None;
  // Travels first, but is always derived from accountID on both sides.
  bool success() const { return accountID != -1; }
  static constexpr auto Members() {
    return std::tuple{&SM_LoginResult::success, &SM_LoginResult::accountID, &SM_LoginResult::username,
                      &SM_LoginResult::role, &SM_LoginResult::message};
  }
  friend bool operator==(const SM_LoginResult&, const SM_LoginResult&) = default;
};

// Part of the set (so part of its checksum); the game never sends it.
struct CM_Register {
  NetString username;
  NetString password;
  NetString email;
  static constexpr auto Members() {
    return std::tuple{&CM_Register::username, &CM_Register::password, &CM_Register::email};
  }
  friend bool operator==(const CM_Register&, const CM_Register&) = default;
};

using MessageTypes = MessageList<IMasterMessage, CM_Register, CM_ChatMessage, CM_LoginWithGoogle, CM_LoginAsGuest,
                                 CM_SetUsername, CM_JoinInfo, SM_JoinResponse, SM_ServerInfo, SM_ChatMessage,
                                 SM_LoginInfo, SM_LoginResult, SM_SetUsernameResult>;

static_assert(kMessageId<CM_JoinInfo> == 0xA1E689AD, "message ids are the hash of the simple type name");

}  // namespace Net::Master

template <>
struct Net::MessageSetOf<Net::Master::IMasterMessage> {
  using Types = Net::Master::MessageTypes;
};
