#pragma once
// In-memory byte stream that tag values are written to and read from.
// Integers are little-endian; floats are big-endian (sign and exponent byte
// first). Every read past the end throws TagError, so damaged data can never
// turn into silent zeros.
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TagStream {
 public:
  // Nesting deeper than this is refused (a damaged blob must not overflow the
  // call stack); real maps nest three levels.
  static constexpr int kMaxDepth = 512;
  // A damaged blob stops being read after this many bad entries.
  static constexpr int kMaxErrors = 10000;
  // Only the first few bad entries of one read are logged one by one.
  static constexpr int kMaxLoggedErrors = 20;

  TagStream() = default;
  explicit TagStream(std::vector<uint8_t> bytes) : buffer_(std::move(bytes)) {}
  explicit TagStream(std::span<const uint8_t> bytes) : buffer_(bytes.begin(), bytes.end()) {}

  size_t Length() const { return buffer_.size(); }
  size_t Position() const { return position_; }
  size_t Remaining() const { return position_ < buffer_.size() ? buffer_.size() - position_ : 0; }
  // A position past the end is allowed: reads there fail, writes pad with zeros.
  void Seek(size_t position) { position_ = position; }
  const std::vector<uint8_t>& Bytes() const { return buffer_; }
  std::vector<uint8_t> TakeBytes();
  void Reserve(size_t bytes) { buffer_.reserve(bytes); }

  uint8_t ReadByte() {
    if (position_ >= buffer_.size()) ThrowEnd(1);
    return buffer_[position_++];
  }
  void WriteByte(uint8_t value);

  uint16_t ReadUShort();
  void WriteUShort(uint16_t value);
  int32_t ReadInt32();
  void WriteInt32(int32_t value);
  int64_t ReadLong();
  void WriteLong(int64_t value);
  float ReadFloat();
  void WriteFloat(float value);

  // Counted text: FF = none, FE + Int32 count, else the count byte itself.
  std::optional<std::string> ReadString();
  void WriteString(const std::optional<std::string>& text);
  void WriteString(std::string_view text);

  // Exactly count bytes or TagError.
  void ReadBytes(uint8_t* out, size_t count);
  void WriteBytes(const uint8_t* data, size_t count);

  // A count read from the data: refused when negative or when count items of
  // at least minBytesEach bytes (1 when 0) cannot fit in what is left.
  void CheckCount(int64_t count, size_t minBytesEach) const;

  // Book-keeping of one top-level read; see TagContainer::Read.
  struct ReadState {
    int depth = 0;
    uint64_t values = 0;
    int errors = 0;
  };
  ReadState& readState() { return state_; }
  // Counts one value created by a reader; refuses more values than the data
  // could hold (values with empty payloads in lists are otherwise free).
  void CountValue();

  [[noreturn]] void ThrowEnd(size_t wanted) const;

  // Where readers put the values they create (null: the heap).
  std::pmr::memory_resource* memory() const { return memory_; }
  void SetMemory(std::pmr::memory_resource* memory) { memory_ = memory; }

  // Held by every container and list reader: counts nesting, refuses nesting
  // past kMaxDepth, and starts fresh book-keeping for a top-level read.
  class Nesting {
   public:
    explicit Nesting(TagStream& stream);
    ~Nesting() { --state_.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    ReadState& state_;
  };

 private:
  uint8_t* Grow(size_t count);

  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
  ReadState state_;
  std::pmr::memory_resource* memory_ = nullptr;
};
