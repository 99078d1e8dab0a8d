#pragma once
// Signed 32-bit value, stored lowest byte first; enumerations are kept as these.
#include <cstdint>

#include "editor/tag/TagBase.h"

class TagInt : public TagBase {
 public:
  static constexpr TagType kType = TagType::Int;
  TagInt() = default;
  explicit TagInt(int32_t v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  int32_t value = 0;
};
