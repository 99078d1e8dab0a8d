// Save document decoder: any bytes either yield a document or are refused,
// never a crash; a decoded document written out reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/save/GameDataContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = GameDataContainer::FromJson(text);
  if (!first.document) return 0;
  if (first.document->stuntSlots.size() != GameDataContainer::StuntSlotsCount) std::abort();
  const std::string written = first.document->ToJson();
  auto second = GameDataContainer::FromJson(written);
  if (!second.document || second.ignoredCount != 0 || second.document->ToJson() != written) std::abort();
  return 0;
}
