#pragma once
// Text formatting: money, run times, accounts, roles and chat lines.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app/UserRole.h"
#include "engine/Math.h"

class MFormat {
 public:
  // One chat line as the game shows it; sendTime is UTC, in seconds since 1970.
  struct ChatLine {
    int64_t sendTime = 0;
    std::string message;
    std::string username;
    UserRole role = UserRole::None;
  };

  static std::map<UserRole, engine::Color> roleColors;
  static void FillDefaultRoleColors();

  // Text lookup; set by the localisation layer. Without one the key is shown.
  static std::function<std::string(const std::string&)> localizer;
  static std::string Localize(const std::string& key);
  static std::string Localize(const std::string& key, const std::vector<std::string>& args);

  static std::string SecondsSpeedrun(double seconds);
  static std::string MoneyStr(int64_t money);
  static std::string SplitThousands(int64_t money, char delimeter);
  static std::string AccountID(int64_t accountID);
  static std::string UserRoleStr(UserRole role);
  static std::string ChatMessage(const ChatLine& msg);
  static std::string Reverse(const std::string& s);
  static engine::Color ColorFromString(const std::string& str);
  // Keeps text from other players from opening or closing rich-text tags.
  static std::string EscapeRichText(const std::string& s);
};
