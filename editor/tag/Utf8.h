#pragma once
// UTF-8 decoding of stored texts: valid text passes unchanged, each invalid
// sequence becomes U+FFFD, as a standard decoder does.
#include <cstddef>
#include <cstdint>
#include <string>

class Utf8 {
 public:
  static std::string Decode(const uint8_t* data, size_t size);
  static bool IsValid(const uint8_t* data, size_t size);
};
