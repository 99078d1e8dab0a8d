#pragma once
// An object identity: Int32 flags, Int32 byte count, the bytes.
#include "editor/tag/ObjectRef.h"
#include "editor/tag/TagBase.h"

class TagObjectRef : public TagBase {
 public:
  static constexpr TagType kType = TagType::ObjectRef;
  TagObjectRef() = default;
  explicit TagObjectRef(ObjectRef v) : value(std::move(v)) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  ObjectRef value;
};
