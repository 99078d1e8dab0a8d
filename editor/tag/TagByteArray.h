#pragma once
// A byte array or none: a presence byte, then an Int32 count and the bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/tag/TagBase.h"

class TagByteArray : public TagBase {
 public:
  static constexpr TagType kType = TagType::ByteArray;
  TagByteArray() = default;
  explicit TagByteArray(std::optional<std::vector<uint8_t>> v) : value(std::move(v)) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  std::optional<std::vector<uint8_t>> value;
};
