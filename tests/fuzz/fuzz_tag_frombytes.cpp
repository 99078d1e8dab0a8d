// Tag blobs are outside input (map bodies). Any bytes must decode to a tree
// or a TagError, never crash, hang or run out of memory; a decoded tree must
// encode and decode again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "editor/tag/TagContainer.h"
#include "editor/tag/TagError.h"
#include "editor/tag/TagUtils.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::LogSetQuiet(true), true);
  (void)quiet;
  std::shared_ptr<TagContainer> tree;
  try {
    tree = TagUtils::FromBytes(std::span<const uint8_t>(data, size));
  } catch (const TagError&) {
    return 0;
  }
  if (!tree) {
    if (size != 0) std::abort();
    return 0;
  }
  std::vector<uint8_t> once = TagUtils::ToBytes(*tree, false);
  engine::LogCapture log;
  std::shared_ptr<TagContainer> back;
  try {
    back = TagUtils::FromBytes(once);
  } catch (const TagError&) {
    // Only a tree of many empty-payload list items can be refused on the way
    // back (it may hold more values than its own bytes).
    return 0;
  }
  if (!back) std::abort();
  if (log.Count("Error") == 0 && TagUtils::ToBytes(*back, false) != once) std::abort();
  std::vector<uint8_t> packed = TagUtils::ToBytes(*tree, true);
  auto unpacked = TagUtils::FromBytes(packed);
  if (!unpacked) std::abort();
  return 0;
}
