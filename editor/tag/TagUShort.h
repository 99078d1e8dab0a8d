/*
 * Holds one number as a tag value. type() reports its kind, and Write and Read move the value
 * through a TagStream.
 */
#pragma once
// Unsigned 16-bit value, stored low byte first.
#include <cstdint>

#include "editor/tag/TagBase.h"

class TagUShort : public TagBase {
 public:
  static constexpr TagType kType = TagType::UShort;
  TagUShort() = default;
  explicit TagUShort(uint16_t v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  uint16_t value = 0;
};
