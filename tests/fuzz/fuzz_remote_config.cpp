// Remote settings reader: any bytes are a settings document or refused, and
// the game settings inside one are a record or refused, never a crash; a
// record written out reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/app/GameRemoteConfig.h"
#include "online/services/LocalRemoteConfig.h"

namespace {
void CheckRecord(const std::string& text) {
  try {
    const GameRemoteConfig record = GameRemoteConfig::FromJsonText(text);
    const std::string written = record.ToJsonText();
    if (GameRemoteConfig::FromJsonText(written).ToJsonText() != written) std::abort();
  } catch (const std::runtime_error&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRecord(std::string(text));
  std::string why;
  auto doc = LocalRemoteConfig::ParseDocument(text, &why);
  if (!doc) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (!doc->is_object()) std::abort();
  if (auto it = doc->find("gameConfig"); it != doc->end())
    CheckRecord(it->is_string() ? it->get<std::string>() : it->dump());
  return 0;
}
