/*
 * Turns message names into ids and folds the ids into one checksum. Both follow list order, so
 * reordering a set can change its checksum although each id stays the same.
 */
#include "online/transport/MessageProtocol.h"

#include <zlib.h>

#include <stdexcept>
#include <unordered_set>

namespace Net {

std::vector<uint32_t> HashMessageNames(std::span<const std::string_view> names) {
  std::vector<uint32_t> ids;
  std::unordered_set<uint32_t> seen;
  for (std::string_view name : names) {
    const uint32_t id = NetworkUtils::StableHash(name);
    // A repeated name fails here too, just as two colliding names do.
    if (!seen.insert(id).second) throw std::logic_error("Message types hash overlap!");
    ids.push_back(id);
  }
  return ids;
}

uint32_t MessageSetChecksum(std::span<const uint32_t> ids) {
  std::vector<uint8_t> bytes;
  bytes.reserve(ids.size() * 4);
  ByteWriter writer(bytes);
  for (uint32_t id : ids) writer.U32(id);
  return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace Net
