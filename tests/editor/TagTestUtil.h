/*
 * Converts between readable hex text and byte vectors, and captures the bytes a tag writes into a
 * fresh stream. Expected data comes from Hex, actual data from Payload, and ToHex turns either
 * into upper-case text that is easy to compare.
 */
#pragma once
// Hex helpers for byte-exact tag tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/tag/TagBase.h"
#include "editor/tag/TagStream.h"

namespace tagtest {

// "3F 80 00 00" -> bytes (spaces ignored).
inline std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> out;
  // Holds a pending high digit, or -1 when none waits: "3F" keeps 3, then pushes 3 * 16 + 15 = 63.
  // An unpaired last digit adds no byte.
  int nibble = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

inline std::vector<uint8_t> Payload(const TagBase& tag) {
  TagStream s;
  tag.Write(s);
  return s.Bytes();
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tagtest
