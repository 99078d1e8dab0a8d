/*
 * Encodes and decodes primitive values at one shared position in a byte buffer. Writers obtain
 * room from Grow and fill it byte by byte; readers check what is left before they advance, so a
 * failed fixed-size read leaves the position where it was. Explicit shifts make the format
 * independent of the machine's byte order. CheckCount, CountValue and Nesting bound the memory and
 * call depth that damaged data can cost the container and list readers.
 */
#include "editor/tag/TagStream.h"

#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "editor/tag/TagError.h"
#include "editor/tag/Utf8.h"

std::vector<uint8_t> TagStream::TakeBytes() {
  // A moved-from vector has unspecified contents, so it is cleared and the position reset before
  // the stream is used again.
  std::vector<uint8_t> out = std::move(buffer_);
  buffer_.clear();
  position_ = 0;
  return out;
}

void TagStream::ThrowEnd(size_t wanted) const {
  throw TagError(fmt::format("unexpected end of data at offset {} ({} byte(s) wanted, {} left)",
                             position_, wanted, Remaining()));
}

// Returns room for count bytes, overwriting existing data or extending the buffer. Two bytes at
// position 10 of a 4-byte buffer resize it to 12, with bytes 4 to 9 zero. The pointer holds only
// until the buffer next grows.
uint8_t* TagStream::Grow(size_t count) {
  size_t end = position_ + count;
  if (end > buffer_.size()) buffer_.resize(end);
  uint8_t* p = buffer_.data() + position_;
  position_ = end;
  return p;
}

void TagStream::WriteByte(uint8_t value) {
  if (position_ == buffer_.size()) {
    buffer_.push_back(value);
    ++position_;
  } else {
    *Grow(1) = value;
  }
}

void TagStream::ReadBytes(uint8_t* out, size_t count) {
  if (count > Remaining()) ThrowEnd(count);
  // An empty vector may hand over a null pointer, which memcpy does not accept even for zero
  // bytes.
  if (count) std::memcpy(out, buffer_.data() + position_, count);
  position_ += count;
}

void TagStream::WriteBytes(const uint8_t* data, size_t count) {
  if (count) std::memcpy(Grow(count), data, count);
}

uint16_t TagStream::ReadUShort() {
  if (Remaining() < 2) ThrowEnd(2);
  const uint8_t* p = buffer_.data() + position_;
  position_ += 2;
  // Bytes 34 12 give 0x1234.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void TagStream::WriteUShort(uint16_t value) {
  uint8_t* p = Grow(2);
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

int32_t TagStream::ReadInt32() {
  if (Remaining() < 4) ThrowEnd(4);
  const uint8_t* p = buffer_.data() + position_;
  position_ += 4;
  // Widening to unsigned first keeps the shift by 24 out of the sign bit of an int.
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  return static_cast<int32_t>(v);
}

void TagStream::WriteInt32(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t* p = Grow(4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int64_t TagStream::ReadLong() {
  if (Remaining() < 8) ThrowEnd(8);
  const uint8_t* p = buffer_.data() + position_;
  position_ += 8;
  uint64_t v = 0;
  // Starts at the highest byte, so each step shifts the earlier ones up.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

void TagStream::WriteLong(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  uint8_t* p = Grow(8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

float TagStream::ReadFloat() {
  if (Remaining() < 4) ThrowEnd(4);
  const uint8_t* p = buffer_.data() + position_;
  position_ += 4;
  // Opposite order to the integers: 1.0 is stored as 3F 80 00 00.
  uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  return std::bit_cast<float>(bits);
}

void TagStream::WriteFloat(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  uint8_t* p = Grow(4);
  p[0] = static_cast<uint8_t>(bits >> 24);
  p[1] = static_cast<uint8_t>(bits >> 16);
  p[2] = static_cast<uint8_t>(bits >> 8);
  p[3] = static_cast<uint8_t>(bits);
}

std::optional<std::string> TagStream::ReadString() {
  uint8_t first = ReadByte();
  if (first == 255) return std::nullopt;
  int64_t count = first;
  if (first == 254) count = ReadInt32();
  if (count == 0) return std::string();
  // Must precede taking the pointer, as Decode receives the bytes without a further bounds check
  // here.
  CheckCount(count, 1);
  const uint8_t* p = buffer_.data() + position_;
  position_ += static_cast<size_t>(count);
  return Utf8::Decode(p, static_cast<size_t>(count));
}

void TagStream::WriteString(const std::optional<std::string>& text) {
  if (!text) {
    WriteByte(255);
    return;
  }
  WriteString(std::string_view(*text));
}

void TagStream::WriteString(std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw TagError(fmt::format("text of {} bytes is too long to store", text.size()));
  // 253 is the longest length that fits in the first byte, since 254 and 255 are markers; 254
  // bytes of text take a five-byte prefix.
  if (text.size() <= 253) {
    WriteByte(static_cast<uint8_t>(text.size()));
  } else {
    WriteByte(254);
    WriteInt32(static_cast<int32_t>(text.size()));
  }
  WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void TagStream::CheckCount(int64_t count, size_t minBytesEach) const {
  if (count < 0) throw TagError(fmt::format("negative count {} before offset {}", count, position_));
  if (minBytesEach == 0) minBytesEach = 1;
  // Dividing avoids the overflow that count times size could cause. With 10 bytes left and 4 each,
  // 2 items pass and 3 are refused.
  if (static_cast<uint64_t>(count) > Remaining() / minBytesEach)
    throw TagError(fmt::format("count {} before offset {} does not fit in the {} byte(s) left", count,
                               position_, Remaining()));
}

void TagStream::CountValue() {
  if (++state_.values > static_cast<uint64_t>(buffer_.size()) + 1)
    throw TagError("more values than the data can hold");
}

TagStream::Nesting::Nesting(TagStream& stream) : state_(stream.state_) {
  // Depth zero means a top-level read, so counts from an earlier read on the same stream are
  // dropped.
  if (state_.depth == 0) state_ = ReadState();
  // Throws before the increment because the destructor does not run for a constructor that failed.
  if (state_.depth >= kMaxDepth) throw TagError(fmt::format("values nested deeper than {} levels", kMaxDepth));
  ++state_.depth;
}
