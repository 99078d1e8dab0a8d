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

std::shared_ptr<TagBase> TagBase::Create(TagType type) {
  switch (type) {
    case TagType::End: return std::make_shared<TagEnd>();
    case TagType::Container: return std::make_shared<TagContainer>();
    case TagType::List: return std::make_shared<TagList>();
    case TagType::ByteArray: return std::make_shared<TagByteArray>();
    case TagType::Byte: return std::make_shared<TagByte>();
    case TagType::UShort: return std::make_shared<TagUShort>();
    case TagType::Int: return std::make_shared<TagInt>();
    case TagType::Long: return std::make_shared<TagLong>();
    case TagType::Float: return std::make_shared<TagFloat>();
    case TagType::String: return std::make_shared<TagString>();
    case TagType::ObjectRef: return std::make_shared<TagObjectRef>();
    case TagType::Vector2: return std::make_shared<TagVector2>();
    case TagType::None: break;
  }
  return nullptr;
}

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
