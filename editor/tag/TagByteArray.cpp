/*
 * Stores an optional byte array so that none and empty stay distinct: none is the single byte 00,
 * empty is 01 followed by a zero count.
 */
#include "editor/tag/TagByteArray.h"

#include <limits>

#include <fmt/format.h>

#include "editor/tag/TagError.h"
#include "editor/tag/TagStream.h"

void TagByteArray::Write(TagStream& stream) const {
  if (!value) {
    stream.WriteByte(0);
    return;
  }
  if (value->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw TagError(fmt::format("byte array of {} bytes is too long to store", value->size()));
  stream.WriteByte(1);
  stream.WriteInt32(static_cast<int32_t>(value->size()));
  stream.WriteBytes(value->data(), value->size());
}

void TagByteArray::Read(TagStream& stream) {
  // Any presence byte other than 1 reads as none.
  if (stream.ReadByte() != 1) {
    value.reset();
    return;
  }
  int32_t count = stream.ReadInt32();
  // The count must be checked before it sizes the vector, or a damaged one could request
  // gigabytes.
  stream.CheckCount(count, 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  stream.ReadBytes(bytes.data(), bytes.size());
  value = std::move(bytes);
}
