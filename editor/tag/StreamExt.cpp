/*
 * Reads and writes length-prefixed values in one layout on two kinds of stream, std streams and
 * TagStream. Writers of arrays and texts pass the size through CheckedSize before the prefix goes
 * out; their readers take the count, run CheckCount, and only then allocate or move. On a std
 * stream the bytes left come from Remaining, which may not know them, and ReadExactly then limits
 * the allocation; a TagStream reports its own.
 */
#include "editor/tag/StreamExt.h"

#include <fmt/format.h>

#include "editor/tag/TagError.h"
#include "editor/tag/TagStream.h"
#include "editor/tag/Utf8.h"

namespace {

// A negative remaining means the size is unknown and skips the last test, so the caller must then
// notice an early end itself. The cap is inclusive: a count equal to maxCount passes.
void CheckCount(int64_t count, int32_t maxCount, int64_t remaining, const char* what) {
  if (count < 0) throw TagError(fmt::format("negative {} length {}", what, count));
  if (count > maxCount) throw TagError(fmt::format("{} length {} is over the limit of {}", what, count, maxCount));
  if (remaining >= 0 && count > remaining)
    throw TagError(fmt::format("{} length {} is past the end of the data ({} byte(s) left)", what, count, remaining));
}

// The prefix is a signed Int32, so a size above 2147483647 would turn negative in the cast.
int32_t CheckedSize(size_t size, const char* what) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw TagError(fmt::format("{} of {} bytes is too long to store", what, size));
  return static_cast<int32_t>(size);
}

std::vector<uint8_t> ReadExactly(std::istream& stream, size_t count) {
  // When the stream cannot tell its size, grow as data arrives, so a false
  // count cannot allocate more than the data that is really there.
  std::vector<uint8_t> out;
  size_t chunk = size_t(1) << 20;
  while (out.size() < count) {
    // For 2.5 MiB the steps are 1, 1 and 0.5 MiB. A count of 1 GiB with ten bytes behind it fails
    // in the first step.
    size_t take = std::min(chunk, count - out.size());
    size_t at = out.size();
    out.resize(at + take);
    stream.read(reinterpret_cast<char*>(out.data() + at), static_cast<std::streamsize>(take));
    if (static_cast<size_t>(stream.gcount()) != take)
      throw TagError(fmt::format("the data ends after {} of {} byte(s)", at + stream.gcount(), count));
  }
  return out;
}

}  // namespace

// Finds the end by seeking there and back, so the caller's read position is unchanged afterwards.
int64_t StreamExt::Remaining(std::istream& stream) {
  auto here = stream.tellg();
  if (here < 0) return -1;
  stream.seekg(0, std::ios::end);
  auto end = stream.tellg();
  stream.seekg(here);
  if (end < 0 || !stream) {
    // seekg does nothing on a failed stream, so the error state is cleared before going back to
    // the old position.
    stream.clear();
    stream.seekg(here);
    return -1;
  }
  return static_cast<int64_t>(end - here);
}

void StreamExt::WriteInt32(std::ostream& stream, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  char b[4];
  // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01. The
  // unsigned copy makes the shifts well defined for negative values too.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
  stream.write(b, 4);
}

int32_t StreamExt::ReadInt32(std::istream& stream) {
  unsigned char b[4];
  stream.read(reinterpret_cast<char*>(b), 4);
  // gcount tells a short read apart from a full one; without it the unread part of b would be used
  // uninitialized.
  if (stream.gcount() != 4) throw TagError("the data ends inside a 4-byte length");
  // Each byte is widened to uint32_t first; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

void StreamExt::WriteByteArray(std::ostream& stream, std::span<const uint8_t> bytes) {
  WriteInt32(stream, CheckedSize(bytes.size(), "byte array"));
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> StreamExt::ReadByteArray(std::istream& stream, int32_t maxCount) {
  int32_t count = ReadInt32(stream);
  CheckCount(count, maxCount, Remaining(stream), "byte array");
  return ReadExactly(stream, static_cast<size_t>(count));
}

void StreamExt::WriteString(std::ostream& stream, std::string_view text) {
  WriteInt32(stream, CheckedSize(text.size(), "text"));
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string StreamExt::ReadString(std::istream& stream, int32_t maxCount) {
  int32_t count = ReadInt32(stream);
  CheckCount(count, maxCount, Remaining(stream), "text");
  std::vector<uint8_t> bytes = ReadExactly(stream, static_cast<size_t>(count));
  return Utf8::Decode(bytes.data(), bytes.size());
}

// Skips by byte count and does not decode, so malformed UTF-8 goes unnoticed here.
void StreamExt::SkipStringUnicode(std::istream& stream, int32_t maxCount) {
  int32_t count = ReadInt32(stream);
  int64_t remaining = Remaining(stream);
  CheckCount(count, maxCount, remaining, "text");
  // With the end unknown, a seek could pass it without an error. Reading and dropping the bytes
  // makes an early end throw.
  if (remaining < 0) {
    ReadExactly(stream, static_cast<size_t>(count));
    return;
  }
  stream.seekg(count, std::ios::cur);
  if (!stream) throw TagError("cannot move past a text");
}

void StreamExt::WriteInt32(TagStream& stream, int32_t value) { stream.WriteInt32(value); }

int32_t StreamExt::ReadInt32(TagStream& stream) { return stream.ReadInt32(); }

void StreamExt::WriteByteArray(TagStream& stream, std::span<const uint8_t> bytes) {
  stream.WriteInt32(CheckedSize(bytes.size(), "byte array"));
  stream.WriteBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> StreamExt::ReadByteArray(TagStream& stream, int32_t maxCount) {
  int32_t count = stream.ReadInt32();
  CheckCount(count, maxCount, static_cast<int64_t>(stream.Remaining()), "byte array");
  // A TagStream knows what is left, so the checked count can be allocated at once instead of in
  // chunks.
  std::vector<uint8_t> out(static_cast<size_t>(count));
  stream.ReadBytes(out.data(), out.size());
  return out;
}

void StreamExt::WriteString(TagStream& stream, std::string_view text) {
  stream.WriteInt32(CheckedSize(text.size(), "text"));
  stream.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string StreamExt::ReadString(TagStream& stream, int32_t maxCount) {
  // Errors from this path speak of a "byte array", not a "text", because the check is made there.
  std::vector<uint8_t> bytes = ReadByteArray(stream, maxCount);
  return Utf8::Decode(bytes.data(), bytes.size());
}

void StreamExt::SkipStringUnicode(TagStream& stream, int32_t maxCount) {
  int32_t count = stream.ReadInt32();
  CheckCount(count, maxCount, static_cast<int64_t>(stream.Remaining()), "text");
  // Position() already lies behind the prefix: a prefix at 10 with count 5 leaves it at 14 and
  // seeks to 19.
  stream.Seek(stream.Position() + static_cast<size_t>(count));
}
