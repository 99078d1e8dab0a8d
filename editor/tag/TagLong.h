/*
 * Holds a 64-bit number, zero by default, for values beyond the range of TagInt; typed lookups
 * treat the two as different kinds.
 */
#pragma once
// Signed 64-bit value, stored lowest byte first.
#include <cstdint>

#include "editor/tag/TagBase.h"

class TagLong : public TagBase {
 public:
  static constexpr TagType kType = TagType::Long;
  TagLong() = default;
  explicit TagLong(int64_t v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  int64_t value = 0;
};
