#pragma once
// Stable string hash for message ids and the characters a user name may use.
#include <cstdint>
#include <string>
#include <string_view>

#include "online/transport/Utf.h"

class NetworkUtils {
 public:
  // Two interleaved multiply-xor accumulators over UTF-16 code units; stops at
  // the end or at a unit of value 0. Unlike std::hash it is the same in every
  // run and on every platform, which message ids need. "" gives 0x162A16FE.
  static constexpr uint32_t StableHash(std::u16string_view str) {
    uint32_t acc[2] = {5381, 5381};
    for (size_t i = 0; i < str.size() && str[i] != 0; ++i) acc[i & 1] = (acc[i & 1] * 33u) ^ str[i];
    return acc[0] + acc[1] * 1566083941u;
  }

  // The same hash over UTF-8 text, decoded to UTF-16 units on the way (a
  // malformed byte counts as U+FFFD).
  static constexpr uint32_t StableHash(std::string_view utf8) {
    uint32_t acc[2] = {5381, 5381};
    size_t unit = 0;
    bool ok = true;
    auto feed = [&](char16_t c) {
      acc[unit & 1] = (acc[unit & 1] * 33u) ^ c;
      ++unit;
    };
    for (size_t i = 0; i < utf8.size();) {
      const char32_t cp = Net::Utf::NextCodePoint(utf8, i, ok);
      if (cp == 0) break;
      if (cp >= 0x10000) {
        feed(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        feed(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        feed(static_cast<char16_t>(cp));
      }
    }
    return acc[0] + acc[1] * 1566083941u;
  }

  static int32_t GetStableHashCode(std::string_view str) { return static_cast<int32_t>(StableHash(str)); }

  // a-z, A-Z, 0-9, then "_" (63 characters, in this order).
  static const std::string& AllowedChars();
  static bool IsAllowedChar(char ch);
  // True when every character is allowed; an empty text passes.
  static bool ContainsOnlyAllowedCharacters(std::string_view str);
};
