#include "online/transport/NetworkUtils.h"

#include <array>

namespace {

std::string BuildAllowedChars() {
  std::string chars;
  for (char c = 'a'; c <= 'z'; ++c) chars.push_back(c);
  for (char c = 'A'; c <= 'Z'; ++c) chars.push_back(c);
  for (char c = '0'; c <= '9'; ++c) chars.push_back(c);
  chars.push_back('_');
  return chars;
}

const std::array<bool, 256>& AllowedTable() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (char c : NetworkUtils::AllowedChars()) t[static_cast<unsigned char>(c)] = true;
    return t;
  }();
  return table;
}

}  // namespace

const std::string& NetworkUtils::AllowedChars() {
  static const std::string chars = BuildAllowedChars();
  return chars;
}

bool NetworkUtils::IsAllowedChar(char ch) { return AllowedTable()[static_cast<unsigned char>(ch)]; }

bool NetworkUtils::ContainsOnlyAllowedCharacters(std::string_view str) {
  // Every allowed character is ASCII, so any byte of a multi-byte UTF-8
  // sequence fails here just as its UTF-16 unit would.
  for (char c : str)
    if (!IsAllowedChar(c)) return false;
  return true;
}
