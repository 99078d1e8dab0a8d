#pragma once
// What the menu and its popups ask of the online client: its status line,
// the account, the sends and the user-name rule. The online folder registers
// the real client; until it does, current() is null and callers act offline.
#include <cstdint>
#include <optional>
#include <string>

#include "core/app/UserRole.h"

class IOnlineClient {
 public:
  virtual ~IOnlineClient() = default;
  virtual std::string StatusText() const = 0;
  virtual bool IsConnected() const = 0;
  virtual std::optional<std::string> Username() const = 0;
  virtual int32_t AccountID() const = 0;
  virtual UserRole Role() const = 0;
  virtual void SendSetUsername(const std::string& username) = 0;
  virtual void SendChatMessage(const std::string& username, const std::string& text) = 0;
  // One character (a Unicode code point) of a user name.
  virtual bool IsAllowedChar(uint32_t ch) const = 0;

  static IOnlineClient* current();
  static void Register(IOnlineClient* client);
  static void Unregister(IOnlineClient* client);
};
