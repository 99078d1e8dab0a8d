#pragma once
// Marks the end of a container; has no payload.
#include "editor/tag/TagBase.h"

class TagEnd : public TagBase {
 public:
  static constexpr TagType kType = TagType::End;
  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;
};
