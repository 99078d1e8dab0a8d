#include "editor/tag/Utf8.h"

namespace {

// Length of the valid sequence starting at p (1..4), or 0 when the bytes at p
// are not a complete valid sequence. `bad` receives how many bytes form the
// maximal invalid prefix to replace by one U+FFFD.
size_t SequenceLength(const uint8_t* p, size_t left, size_t& bad) {
  uint8_t b0 = p[0];
  bad = 1;
  if (b0 < 0x80) return 1;
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < need; ++i) {
    if (i >= left) return 0;
    uint8_t b = p[i];
    uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
    bad = i + 1;
  }
  return need;
}

}  // namespace

bool Utf8::IsValid(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size) {
    if (data[i] < 0x80) {
      ++i;
      continue;
    }
    size_t bad;
    size_t n = SequenceLength(data + i, size - i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Utf8::Decode(const uint8_t* data, size_t size) {
  if (IsValid(data, size)) return std::string(reinterpret_cast<const char*>(data), size);
  std::string out;
  out.reserve(size + 8);
  size_t i = 0;
  while (i < size) {
    size_t bad;
    size_t n = SequenceLength(data + i, size - i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(reinterpret_cast<const char*>(data + i), n);
      i += n;
    }
  }
  return out;
}
