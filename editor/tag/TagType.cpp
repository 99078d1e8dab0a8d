#include "editor/tag/TagType.h"

#include <array>
#include <string>

const char* TagTypeName(TagType type) {
  static const char* const kNames[] = {"None",  "End",    "Container", "List",      "ByteArray",
                                       "Byte",  "UShort", "Int",       "Long",      "Float",
                                       "String", "ObjectRef", "Vector2"};
  auto index = static_cast<unsigned>(type);
  if (index < std::size(kNames)) return kNames[index];
  // Unknown bytes are rare (damaged files); a small table of their numbers
  // keeps the returned pointer valid for the whole run.
  static const std::array<std::string, 256> kNumbers = [] {
    std::array<std::string, 256> numbers;
    for (unsigned i = 0; i < 256; ++i) numbers[i] = std::to_string(i);
    return numbers;
  }();
  return kNumbers[index & 0xFF].c_str();
}
