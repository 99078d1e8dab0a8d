#pragma once
// Length-prefixed values on any byte stream (the map file uses these):
// Int32 little-endian, byte arrays and UTF-8 texts after an Int32 count.
// Counts are checked against the bytes left and against the caller's cap,
// and a stream that ends early is an error, never silent zeros.
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TagStream;

class StreamExt {
 public:
  static constexpr int32_t kNoCap = std::numeric_limits<int32_t>::max();

  static void WriteInt32(std::ostream& stream, int32_t value);
  static int32_t ReadInt32(std::istream& stream);
  static void WriteByteArray(std::ostream& stream, std::span<const uint8_t> bytes);
  static std::vector<uint8_t> ReadByteArray(std::istream& stream, int32_t maxCount = kNoCap);
  static void WriteString(std::ostream& stream, std::string_view text);
  static std::string ReadString(std::istream& stream, int32_t maxCount = kNoCap);
  static void SkipStringUnicode(std::istream& stream, int32_t maxCount = kNoCap);

  static void WriteInt32(TagStream& stream, int32_t value);
  static int32_t ReadInt32(TagStream& stream);
  static void WriteByteArray(TagStream& stream, std::span<const uint8_t> bytes);
  static std::vector<uint8_t> ReadByteArray(TagStream& stream, int32_t maxCount = kNoCap);
  static void WriteString(TagStream& stream, std::string_view text);
  static std::string ReadString(TagStream& stream, int32_t maxCount = kNoCap);
  static void SkipStringUnicode(TagStream& stream, int32_t maxCount = kNoCap);

  // Bytes between the read position and the end; -1 when the stream cannot tell.
  static int64_t Remaining(std::istream& stream);
};
