#pragma once
// Ordered values of one kind. The items are stored without their kind bytes:
// the item kind, an Int32 count, then each item's payload.
#include <memory_resource>
#include <vector>

#include "editor/tag/TagBase.h"

class TagList : public TagBase {
 public:
  static constexpr TagType kType = TagType::List;
  TagList() = default;
  explicit TagList(TagType itemsType_) : itemsType(itemsType_) {}
  // Items are held in memory (a decoded blob's arena).
  explicit TagList(std::pmr::memory_resource* memory)
      : tagList(memory ? memory : std::pmr::get_default_resource()) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  int Count() const { return static_cast<int>(tagList.size()); }
  // The first item sets the kind of an untyped list; an item of another kind
  // throws TagError("Item's TagType is different from the list!").
  void Add(TagPtr value);
  // Null outside [0, Count).
  TagPtr operator[](int index) const;

  std::pmr::vector<TagPtr> tagList;
  TagType itemsType = TagType::None;
};
