#pragma once
// UTF-8 / UTF-16 helpers for the wire strings: strict decoding (no overlongs,
// no surrogates, nothing above U+10FFFF) and UTF-16 unit counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Net::Utf {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at utf8[i] and advances i. A malformed sequence
// yields kReplacement, advances by one byte and clears ok.
constexpr char32_t NextCodePoint(std::string_view utf8, size_t& i, bool& ok) {
  const auto b0 = static_cast<unsigned char>(utf8[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t need = 0;
  char32_t v = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    v = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    v = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    v = b0 & 0x07;
  }
  if (need == 0 || utf8.size() - i <= need) {
    ok = false;
    ++i;
    return kReplacement;
  }
  for (size_t k = 1; k <= need; ++k) {
    const auto bk = static_cast<unsigned char>(utf8[i + k]);
    if ((bk & 0xC0) != 0x80) {
      ok = false;
      ++i;
      return kReplacement;
    }
    v = (v << 6) | (bk & 0x3F);
  }
  const bool overlong = (need == 2 && v < 0x800) || (need == 3 && v < 0x10000);
  if (overlong || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) {
    ok = false;
    ++i;
    return kReplacement;
  }
  i += need + 1;
  return v;
}

constexpr size_t Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// UTF-16 length of valid UTF-8, or SIZE_MAX when the text is malformed.
constexpr size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  bool ok = true;
  for (size_t i = 0; i < utf8.size();) {
    units += Utf16Units(NextCodePoint(utf8, i, ok));
    if (!ok) return SIZE_MAX;
  }
  return units;
}

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Malformed sequences become U+FFFD, so what we send is always valid.
inline std::string Sanitized(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool ok = true;
  for (size_t i = 0; i < utf8.size();) AppendUtf8(out, NextCodePoint(utf8, i, ok));
  return out;
}

}  // namespace Net::Utf
