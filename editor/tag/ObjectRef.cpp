/*
 * Creates, compares and stores object identities. New draws its bytes from one shared generator
 * through NewDeterministic, and Write and Read agree on the layout: flags as an Int32, then a byte
 * count and the bytes.
 */
#include "editor/tag/ObjectRef.h"

#include <fmt/format.h>

#include "editor/tag/StreamExt.h"
#include "editor/tag/TagStream.h"

// Its bytes are present, so it does not equal a default-constructed ref, which has none.
const ObjectRef ObjectRef::None{UidBytes(UID_SIZE, 0), Flags::None};

std::mt19937_64& ObjectRef::defaultRandom() {
  static std::mt19937_64 random = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return random;
}

ObjectRef ObjectRef::New(Flags flags) { return NewDeterministic(defaultRandom(), flags); }

bool ObjectRef::Equals(const ObjectRef& other) const {
  if (flags != other.flags) return false;
  // An absent array equals another absent one, but not an empty one.
  if (!bytes || !other.bytes) return !bytes && !other.bytes;
  return *bytes == *other.bytes;
}

void ObjectRef::Write(TagStream& stream) const {
  stream.WriteInt32(static_cast<int32_t>(flags));
  // An absent array is stored as an empty one.
  StreamExt::WriteByteArray(stream, bytes ? bytes->span() : std::span<const uint8_t>());
}

void ObjectRef::Read(TagStream& stream) {
  flags = static_cast<Flags>(stream.ReadInt32());
  // StreamExt::ReadByteArray, read straight into the identity's own storage.
  int32_t count = stream.ReadInt32();
  // The count is checked before it sizes the storage. The new bytes replace the old ones only
  // after the read has finished.
  stream.CheckCount(count, 1);
  UidBytes b(static_cast<size_t>(count));
  stream.ReadBytes(b.data(), b.size());
  bytes = std::move(b);
}

std::string ObjectRef::ToString() const {
  std::string out;
  if (bytes)
    for (uint8_t b : *bytes) out += fmt::format("{:02x}", b);
  return fmt::format("{}:{}", out.empty() ? "-" : out, static_cast<int>(flags));
}
