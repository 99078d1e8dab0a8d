/*
 * Holds a single-precision number, zero by default; the stream keeps its exact bit pattern, so NaN
 * payloads and negative zero are stored unchanged.
 */
#pragma once
// IEEE-754 single, stored sign-and-exponent byte first.
#include <cstdint>

#include "editor/tag/TagBase.h"

class TagFloat : public TagBase {
 public:
  static constexpr TagType kType = TagType::Float;
  TagFloat() = default;
  explicit TagFloat(float v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  float value = 0;
};
