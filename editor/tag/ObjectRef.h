#pragma once
// Identity of a map object within its map: 16 random bytes and what kind of
// thing it names. Equal when flags and bytes are equal.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "editor/tag/UidBytes.h"

class TagStream;

class ObjectRef {
 public:
  static constexpr int UID_SIZE = 16;
  enum class Flags : int32_t { None = 0, IsObject = 1, IsComponent = 2 };

  ObjectRef() = default;
  ObjectRef(std::optional<UidBytes> bytes_, Flags flags_) : bytes(std::move(bytes_)), flags(flags_) {}
  ObjectRef(const std::vector<uint8_t>& bytes_, Flags flags_) : bytes(UidBytes(bytes_)), flags(flags_) {}

  // 16 zero bytes, flags None.
  static const ObjectRef None;

  static ObjectRef New(Flags flags);
  static ObjectRef NewObject() { return New(Flags::IsObject); }
  // 16 bytes drawn from the generator, so the same seed gives the same identities.
  template <class Random>
  static ObjectRef NewDeterministic(Random& random, Flags flags) {
    std::uniform_int_distribution<int> byte(0, 255);
    UidBytes b(UID_SIZE);
    for (auto& v : b) v = static_cast<uint8_t>(byte(random));
    return ObjectRef(std::move(b), flags);
  }

  bool Equals(const ObjectRef& other) const;
  bool operator==(const ObjectRef& other) const { return Equals(other); }

  void Write(TagStream& stream) const;
  void Read(TagStream& stream);

  // Lower-case hex of the bytes, for logs.
  std::string ToString() const;

  std::optional<UidBytes> bytes;
  Flags flags = Flags::None;

  // Created once, seeded from the platform.
  static std::mt19937_64& defaultRandom();
};
