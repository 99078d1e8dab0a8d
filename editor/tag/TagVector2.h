#pragma once
// A 2D vector: x then y, each a big-endian float.
#include "editor/tag/TagBase.h"
#include "editor/tag/Vec2.h"

class TagVector2 : public TagBase {
 public:
  static constexpr TagType kType = TagType::Vector2;
  TagVector2() = default;
  explicit TagVector2(Vec2 v) : value(v) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  Vec2 value;
};
