#pragma once
// Body encoding of network records. A record lists its members once, in
// Members(); the encoder, the decoder, the header byte and the minimum size
// all follow from that list, so a member cannot be written one way and read
// another.
//
//   bool, 8-bit enum        1 byte
//   int32_t                 4 bytes little-endian
//   NetDateTime             8 bytes little-endian
//   NetString               int32 -1 absent, 0 empty, else ~utf8Bytes,
//                           int32 utf16Units, then the UTF-8 bytes
//   NetArray<R>             int32 count (-1 absent), then the elements
//   record                  header byte N (member count) when any member is
//                           a string, array or record; otherwise no header
//
// A member may also be a const member function: its result is written and,
// when read, skipped (the value is derived from the other members).
//
// Everything read is outside input: every length is checked against the
// bytes left and a cap before anything is allocated.
#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "online/transport/NetDateTime.h"

namespace Net {

class NetDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using NetString = std::optional<std::string>;
template <class R>
using NetArray = std::optional<std::vector<R>>;

// Far above anything the game sends; a packet that claims more is hostile.
inline constexpr size_t kMaxStringBytes = size_t{1} << 20;
inline constexpr size_t kMaxArrayCount = size_t{1} << 16;

// The type's name without namespaces, as the compiler spells it.
template <class T>
constexpr std::string_view SimpleTypeName() {
  std::string_view f = __PRETTY_FUNCTION__;
  const size_t start = f.find("T = ") + 4;
  const size_t end = f.find_first_of(";]", start);
  std::string_view name = f.substr(start, end - start);
  const size_t colon = name.rfind("::");
  return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    out_.insert(out_.end(), b, b + 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }

 private:
  std::vector<uint8_t>& out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : p_(bytes.data()), left_(bytes.size()) {}
  size_t Remaining() const { return left_; }
  uint8_t U8() {
    Need(1);
    --left_;
    return *p_++;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = uint32_t{p_[0]} | uint32_t{p_[1]} << 8 | uint32_t{p_[2]} << 16 | uint32_t{p_[3]} << 24;
    p_ += 4;
    left_ -= 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() {
    Need(8);
    const uint64_t lo = U32();
    return lo | uint64_t{U32()} << 32;
  }
  std::span<const uint8_t> Take(size_t n) {
    Need(n);
    std::span<const uint8_t> s(p_, n);
    p_ += n;
    left_ -= n;
    return s;
  }

 private:
  void Need(size_t n) const {
    if (n > left_) throw NetDecodeError(fmt::format("Message is truncated: {0} bytes needed, {1} left", n, left_));
  }
  const uint8_t* p_;
  size_t left_;
};

void WriteString(ByteWriter& out, const NetString& value);
NetString ReadString(ByteReader& in);

namespace detail {

template <class T>
struct ArrayTraits : std::false_type {};
template <class R>
struct ArrayTraits<std::optional<std::vector<R>>> : std::true_type {
  using Element = R;
};

template <class P>
struct MemberTraits;
template <class R, class V>
struct MemberTraits<V R::*> {
  using Value = V;
  static constexpr bool derived = false;
};
template <class R, class V>
struct MemberTraits<V (R::*)() const> {
  using Value = V;
  static constexpr bool derived = true;
};

template <class>
inline constexpr bool kUnsupported = false;

}  // namespace detail

template <class T>
concept NetRecord = requires { T::Members(); };

template <NetRecord R>
inline constexpr size_t kMemberCount = std::tuple_size_v<decltype(R::Members())>;

template <class V>
inline constexpr bool kIsVariableSize =
    std::is_same_v<V, NetString> || detail::ArrayTraits<V>::value || NetRecord<V>;

template <NetRecord R>
constexpr bool HasHeader() {
  return std::apply(
      [](auto... m) { return (kIsVariableSize<typename detail::MemberTraits<decltype(m)>::Value> || ...); },
      R::Members());
}

// Fewest bytes a value of this kind can take on the wire.
template <class V>
constexpr size_t MinEncodedSize() {
  if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V>) {
    return 1;
  } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, NetString> || detail::ArrayTraits<V>::value) {
    return 4;
  } else if constexpr (std::is_same_v<V, NetDateTime>) {
    return 8;
  } else if constexpr (NetRecord<V>) {
    if constexpr (HasHeader<V>()) {
      return 1;
    } else {
      return std::apply(
          [](auto... m) { return (size_t{0} + ... + MinEncodedSize<typename detail::MemberTraits<decltype(m)>::Value>()); },
          V::Members());
    }
  } else {
    static_assert(detail::kUnsupported<V>, "member kind has no wire encoding");
  }
}

template <class V>
void EncodeValue(ByteWriter& out, const V& value);
template <class V>
V DecodeValue(ByteReader& in);

template <NetRecord R>
void EncodeRecord(ByteWriter& out, const R& record) {
  if constexpr (HasHeader<R>()) out.U8(static_cast<uint8_t>(kMemberCount<R>));
  std::apply(
      [&](auto... m) {
        auto one = [&](auto member) {
          using Traits = detail::MemberTraits<decltype(member)>;
          if constexpr (Traits::derived) {
            EncodeValue<typename Traits::Value>(out, (record.*member)());
          } else {
            EncodeValue<typename Traits::Value>(out, record.*member);
          }
        };
        (one(m), ...);
      },
      R::Members());
}

template <NetRecord R>
R DecodeRecord(ByteReader& in) {
  static_assert(kMemberCount<R> < 255, "255 is the default-record header");
  R record{};
  size_t count = kMemberCount<R>;
  if constexpr (HasHeader<R>()) {
    const uint8_t header = in.U8();
    if (header == 255) return R{};
    if (header > kMemberCount<R>)
      throw NetDecodeError(fmt::format("{0} has {1} members but its header says {2}", SimpleTypeName<R>(),
                                       kMemberCount<R>, header));
    count = header;
  }
  size_t index = 0;
  std::apply(
      [&](auto... m) {
        auto one = [&](auto member) {
          if (index++ >= count) return;
          using Traits = detail::MemberTraits<decltype(member)>;
          if constexpr (Traits::derived) {
            (void)DecodeValue<typename Traits::Value>(in);
          } else {
            record.*member = DecodeValue<typename Traits::Value>(in);
          }
        };
        (one(m), ...);
      },
      R::Members());
  return record;
}

template <class V>
void EncodeValue(ByteWriter& out, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    out.U8(value ? 1 : 0);
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(sizeof(V) == 1, "enums travel as one byte");
    out.U8(static_cast<uint8_t>(value));
  } else if constexpr (std::is_same_v<V, int32_t>) {
    out.I32(value);
  } else if constexpr (std::is_same_v<V, NetDateTime>) {
    out.U64(value.binary);
  } else if constexpr (std::is_same_v<V, NetString>) {
    WriteString(out, value);
  } else if constexpr (detail::ArrayTraits<V>::value) {
    if (!value) {
      out.I32(-1);
      return;
    }
    if (value->size() > kMaxArrayCount) throw std::length_error("array too long to send");
    out.I32(static_cast<int32_t>(value->size()));
    for (const auto& element : *value) EncodeValue(out, element);
  } else if constexpr (NetRecord<V>) {
    EncodeRecord(out, value);
  } else {
    static_assert(detail::kUnsupported<V>, "member kind has no wire encoding");
  }
}

template <class V>
V DecodeValue(ByteReader& in) {
  if constexpr (std::is_same_v<V, bool>) {
    return in.U8() != 0;
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(sizeof(V) == 1, "enums travel as one byte");
    return static_cast<V>(in.U8());
  } else if constexpr (std::is_same_v<V, int32_t>) {
    return in.I32();
  } else if constexpr (std::is_same_v<V, NetDateTime>) {
    return NetDateTime{in.U64()};
  } else if constexpr (std::is_same_v<V, NetString>) {
    return ReadString(in);
  } else if constexpr (detail::ArrayTraits<V>::value) {
    using Element = typename detail::ArrayTraits<V>::Element;
    const int32_t count = in.I32();
    if (count == -1) return std::nullopt;
    if (count < 0) throw NetDecodeError(fmt::format("Array count {0} is negative", count));
    const auto n = static_cast<size_t>(count);
    constexpr size_t minSize = MinEncodedSize<Element>();
    if (n > kMaxArrayCount || n > in.Remaining() / minSize)
      throw NetDecodeError(fmt::format("Array count {0} does not fit in the {1} bytes left", n, in.Remaining()));
    std::vector<Element> elements;
    elements.reserve(n);
    for (size_t i = 0; i < n; ++i) elements.push_back(DecodeValue<Element>(in));
    return elements;
  } else if constexpr (NetRecord<V>) {
    return DecodeRecord<V>(in);
  } else {
    static_assert(detail::kUnsupported<V>, "member kind has no wire encoding");
  }
}

// The body of a message (what follows the 4-byte id of the frame).
template <NetRecord M>
void EncodeBody(const M& message, std::vector<uint8_t>& out) {
  ByteWriter writer(out);
  EncodeRecord(writer, message);
}

// Bytes after the record are ignored.
template <NetRecord M>
M DecodeBody(std::span<const uint8_t> body) {
  ByteReader reader(body);
  return DecodeRecord<M>(reader);
}

}  // namespace Net
