/*
 * Holds a small number that starts at zero; kType lets typed container lookups compare kinds
 * before they cast.
 */
#pragma once
// One unsigned byte.
#include <cstdint>

#include "editor/tag/TagBase.h"

class TagByte : public TagBase {
 public:
  static constexpr TagType kType = TagType::Byte;
  TagByte() = default;
  explicit TagByte(uint8_t v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  uint8_t value = 0;
};
