/*
 * Keeps items of one kind, so the kind is stored once in front of the count. Add enforces this for
 * new items, while Read creates every item from the stored kind.
 */
#include "editor/tag/TagList.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "editor/tag/TagError.h"
#include "editor/tag/TagStream.h"

void TagList::Add(TagPtr value) {
  if (!value) throw TagError("a list cannot hold a null value");
  // An untyped list adopts the first item's kind before the comparison, so that item passes.
  if (itemsType == TagType::None) itemsType = value->type();
  if (itemsType != value->type()) throw TagError("Item's TagType is different from the list!");
  tagList.push_back(std::move(value));
}

TagPtr TagList::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return tagList[static_cast<size_t>(index)];
}

void TagList::Write(TagStream& stream) const {
  if (tagList.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw TagError("list too long to store");
  stream.WriteByte(static_cast<uint8_t>(itemsType));
  stream.WriteInt32(static_cast<int32_t>(tagList.size()));
  for (const auto& item : tagList) item->Write(stream);
}

void TagList::Read(TagStream& stream) {
  TagStream::Nesting nesting(stream);
  itemsType = static_cast<TagType>(stream.ReadByte());
  int32_t count = stream.ReadInt32();
  size_t minSize = MinPayloadSize(itemsType);
  // Checking first keeps a damaged count from driving the reserve: three Int items need 12 bytes
  // left.
  stream.CheckCount(count, minSize);
  tagList.clear();
  // Empty payloads cost no data, so their lists grow as they are filled.
  tagList.reserve(minSize ? static_cast<size_t>(count) : std::min<size_t>(static_cast<size_t>(count), 1024));
  for (int32_t i = 0; i < count; ++i) {
    TagPtr item = Create(itemsType, stream.memory());
    // Only reached with a count above zero, so an empty list of kind None loads. An error here
    // abandons the list, keeping items already read.
    if (!item) throw TagError(fmt::format("list of unknown item type {}", TagTypeName(itemsType)));
    stream.CountValue();
    item->Read(stream);
    tagList.push_back(std::move(item));
  }
}
