/*
 * Turns game values into display text and parses colour strings. Lookups go through a replaceable
 * localizer, which role names also use, and chat lines combine that with the role colour table,
 * escaping and colour tags. The colour table and the localizer are shared static state; the table
 * starts empty, so FillDefaultRoleColors has to run before chat lines show role colours.
 */
#include "core/util/MFormat.h"

#include "engine/locale/Localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "core/util/MExt.h"

std::map<UserRole, engine::Color> MFormat::roleColors;
// The game's locale tables; tests may swap in their own lookup.
std::function<std::string(const std::string&)> MFormat::localizer = [](const std::string& key) {
  return engine::Localization::Get(key);
};

namespace {
engine::Color Hex(const char* s) {
  engine::Color c;
  engine::Color::FromHex(s, c);
  return c;
}
// These names complete the localisation keys, as in "user_role.vip", so changing one means
// changing the locale tables too.
const char* RoleName(UserRole role) {
  switch (role) {
    case UserRole::None: return "none";
    case UserRole::Tester: return "tester";
    case UserRole::Vip: return "vip";
    case UserRole::Moderator: return "moderator";
    case UserRole::Admin: return "admin";
    case UserRole::Developer: return "developer";
    case UserRole::Server: return "server";
  }
  // Reached only by a number outside the enumeration, which a cast can produce.
  return "none";
}
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}
}  // namespace

void MFormat::FillDefaultRoleColors() {
  roleColors = {{UserRole::None, engine::Color(1, 1, 1, 1)},
                {UserRole::Tester, Hex("#5E5E5E")},
                {UserRole::Vip, Hex("#98DE42")},
                {UserRole::Moderator, Hex("#EC6EFF")},
                {UserRole::Admin, Hex("#0865FF")},
                {UserRole::Developer, Hex("#FFDD1C")},
                {UserRole::Server, Hex("#00FF00")}};
}

// An empty function object would throw when called, so the key itself is returned instead.
std::string MFormat::Localize(const std::string& key) { return localizer ? localizer(key) : key; }

std::string MFormat::Localize(const std::string& key, const std::vector<std::string>& args) {
  std::string text = Localize(key);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string mark = "{" + std::to_string(i) + "}";
    // The search resumes after the inserted text, so an argument containing its own mark cannot be
    // replaced over and over. Repeated marks are all filled: "{0}-{0}" with "a" gives "a-a".
    for (size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + args[i].size()))
      text.replace(pos, mark.size(), args[i]);
  }
  return text;
}

std::string MFormat::SecondsSpeedrun(double seconds) {
  // The time span keeps whole milliseconds; hours are dropped.
  int64_t ms = std::llround(seconds * 1000.0);
  if (ms < 0) ms = 0;
  // 75.678 seconds is 75678 ms, giving 1 minute, 15 seconds and 67 hundredths: "01:15.67". At 3725
  // seconds the 62 minutes wrap to 2, giving "02:05.00".
  int64_t minutes = (ms / 60000) % 60;
  int64_t secs = (ms / 1000) % 60;
  // Integer division cuts the last digit off rather than rounding, so this part cannot reach 100.
  int64_t hundredths = (ms % 1000) / 10;
  return fmt::format("{:02}:{:02}.{:02}", minutes, secs, hundredths);
}

std::string MFormat::SplitThousands(int64_t money, char delimeter) {
  bool negative = money < 0;
  // Negating in unsigned arithmetic is defined even for the smallest int64_t, whose positive
  // counterpart does not fit the signed type.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(money) : static_cast<uint64_t>(money);
  std::string digits = std::to_string(v);
  std::string out;
  int count = 0;
  // Works from the last digit so that groups of three count from the right, and the sign goes on
  // last because the text is still backwards: -1234567 becomes "-1,234,567" after the reverse.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (count > 0 && count % 3 == 0) out += delimeter;
    out += *it;
    ++count;
  }
  if (negative) out += '-';
  std::reverse(out.begin(), out.end());
  return out;
}

std::string MFormat::MoneyStr(int64_t money) { return SplitThousands(money, ',') + " $"; }

std::string MFormat::AccountID(int64_t accountID) { return fmt::format("#{}", accountID); }

std::string MFormat::UserRoleStr(UserRole role) { return Localize(std::string("user_role.") + RoleName(role)); }

std::string MFormat::EscapeRichText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // Each input character is looked at once, so the ampersand of an inserted "&lt;" is not escaped
  // again.
  for (char ch : s) {
    switch (ch) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string MFormat::ChatMessage(const ChatLine& msg) {
  auto found = roleColors.find(msg.role);
  // A role missing from the table falls back to white.
  engine::Color c = found != roleColors.end() ? found->second : engine::Color::white();
  // Name and message are escaped before the tags are added; escaping the finished line would break
  // its own markup.
  const std::string user = EscapeRichText(msg.username);
  const std::string text = EscapeRichText(msg.message);
  std::string inner;
  if (msg.role == UserRole::None) {
    inner = user + ": " + text;
  } else if (msg.role == UserRole::Server) {
    // The UTC send time is shown as hours and minutes in the machine's local time zone.
    std::time_t t = static_cast<std::time_t>(msg.sendTime);
    std::tm local{};
    localtime_r(&t, &local);
    inner = fmt::format("<i>[{:02}:{:02}] {}> {}</i>", local.tm_hour, local.tm_min, user, text);
  } else {
    // Only the role and name take the role's colour; the message gets its own white tag inside the
    // outer one.
    inner = MExt::Color("[" + UserRoleStr(msg.role) + "] " + user + ":", c) +
            MExt::Color(" " + text, engine::Color::white());
  }
  return MExt::Color(inner, c);
}

std::string MFormat::Reverse(const std::string& s) { return std::string(s.rbegin(), s.rend()); }

engine::Color MFormat::ColorFromString(const std::string& str) {
  static const std::map<std::string, engine::Color> named = {
      {"red", {1, 0, 0, 1}},   {"green", {0, 1, 0, 1}},  {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},  {"magenta", {1, 0, 1, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"clear", {0, 0, 0, 0}}};
  // Names match in any letter case, while the hex branch reads the original string and HexDigit
  // handles case there.
  std::string lower = str;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (auto it = named.find(lower); it != named.end()) return it->second;
  // Unreadable input yields transparent black, the same value as "clear", so a caller cannot tell
  // the two apart by the result.
  if (str.size() < 2 || str[0] != '#') return {0, 0, 0, 0};
  std::vector<int> d;
  for (size_t i = 1; i < str.size(); ++i) {
    int v = HexDigit(str[i]);
    if (v < 0) return {0, 0, 0, 0};
    d.push_back(v);
  }
  auto byte = [](int hi, int lo) { return static_cast<float>(hi * 16 + lo) / 255.0f; };
  switch (d.size()) {
    // In the short forms each digit is doubled, so "#f80" means ff, 88, 00; without alpha digits
    // the colour is opaque.
    case 3: return {byte(d[0], d[0]), byte(d[1], d[1]), byte(d[2], d[2]), 1};
    case 4: return {byte(d[0], d[0]), byte(d[1], d[1]), byte(d[2], d[2]), byte(d[3], d[3])};
    case 6: return {byte(d[0], d[1]), byte(d[2], d[3]), byte(d[4], d[5]), 1};
    case 8: return {byte(d[0], d[1]), byte(d[2], d[3]), byte(d[4], d[5]), byte(d[6], d[7])};
    default: return {0, 0, 0, 0};
  }
}
