/*
 * Turns a kind into an empty value object and gives the smallest payload that kind can have.
 * Container and list readers call Create for each kind byte or item and then Read on the result,
 * so a kind missing from its switch cannot be loaded.
 */
#include "editor/tag/TagBase.h"

#include "editor/tag/TagByte.h"
#include "editor/tag/TagByteArray.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagEnd.h"
#include "editor/tag/TagFloat.h"
#include "editor/tag/TagInt.h"
#include "editor/tag/TagList.h"
#include "editor/tag/TagLong.h"
#include "editor/tag/TagObjectRef.h"
#include "editor/tag/TagString.h"
#include "editor/tag/TagUShort.h"
#include "editor/tag/TagVector2.h"

std::shared_ptr<TagBase> TagBase::Create(TagType type, std::pmr::memory_resource* memory) {
  switch (type) {
    case TagType::End: return Make<TagEnd>(memory);
    // The first memory argument places the object itself, the second goes to its constructor so
    // that its entries live there too.
    case TagType::Container: return Make<TagContainer>(memory, memory);
    case TagType::List: return Make<TagList>(memory, memory);
    case TagType::ByteArray: return Make<TagByteArray>(memory);
    case TagType::Byte: return Make<TagByte>(memory);
    case TagType::UShort: return Make<TagUShort>(memory);
    case TagType::Int: return Make<TagInt>(memory);
    case TagType::Long: return Make<TagLong>(memory);
    case TagType::Float: return Make<TagFloat>(memory);
    case TagType::String: return Make<TagString>(memory);
    case TagType::ObjectRef: return Make<TagObjectRef>(memory);
    case TagType::Vector2: return Make<TagVector2>(memory);
    case TagType::None: break;
  }
  return nullptr;
}

// TagList::Read multiplies this by the item count to refuse impossible lists, so a figure above
// the true minimum would reject valid data.
size_t TagBase::MinPayloadSize(TagType type) {
  switch (type) {
    case TagType::Container: return 1;  // the End byte
    case TagType::List: return 5;       // item kind and count
    case TagType::ByteArray: return 1;  // presence flag
    case TagType::Byte: return 1;
    case TagType::UShort: return 2;
    case TagType::Int: return 4;
    case TagType::Long: return 8;
    case TagType::Float: return 4;
    case TagType::String: return 1;
    case TagType::ObjectRef: return 8;  // flags and byte count
    case TagType::Vector2: return 8;
    case TagType::End:
    case TagType::None: break;
  }
  return 0;
}
