/*
 * Keeps values in an insertion-ordered entry vector, with a hash index from key to position once
 * the map grows, and stores them as a run of entries closed by an End byte. Reading creates each
 * value through Create, lets it read its own payload, and recurses for nested containers. The
 * error count lives in the stream, so all nesting levels of one read share a single limit.
 */
#include "editor/tag/TagContainer.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/util/Log.h"
#include "editor/tag/TagStream.h"

// The copy's entries use the default memory resource, not the source's, while the values
// themselves are shared with the source.
TagContainer::TagMap::TagMap(const TagMap& other)
    : entries_(other.entries_.begin(), other.entries_.end()),
      index_(other.index_ ? std::make_unique<std::unordered_map<uint16_t, uint32_t>>(*other.index_) : nullptr) {}

TagContainer::TagMap& TagContainer::TagMap::operator=(const TagMap& other) {
  if (this != &other) {
    entries_.assign(other.entries_.begin(), other.entries_.end());
    index_ = other.index_ ? std::make_unique<std::unordered_map<uint16_t, uint32_t>>(*other.index_) : nullptr;
  }
  return *this;
}

// The returned pointer goes into the entry vector, so adding or removing entries can invalidate
// it.
const TagPtr* TagContainer::TagMap::Find(uint16_t key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? nullptr : &entries_[it->second].tag;
  }
  for (const auto& e : entries_)
    if (e.key == key) return &e.tag;
  return nullptr;
}

void TagContainer::TagMap::Set(uint16_t key, TagPtr tag) {
  if (const TagPtr* found = Find(key)) {
    // Replacing in place leaves every position unchanged, so the index needs no update.
    const_cast<TagPtr&>(*found) = std::move(tag);
    return;
  }
  if (entries_.empty()) entries_.reserve(6);
  entries_.push_back({key, std::move(tag)});
  if (index_) {
    index_->emplace(key, static_cast<uint32_t>(entries_.size() - 1));
  } else if (entries_.size() > kIndexFrom) {
    index_ = std::make_unique<std::unordered_map<uint16_t, uint32_t>>();
    index_->reserve(entries_.size() * 2);
    for (uint32_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
  }
}

bool TagContainer::TagMap::Remove(uint16_t key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  // Erasing shifts every later entry down by one, so the stored positions are rebuilt, or dropped
  // once 16 entries remain.
  if (index_) {
    index_->clear();
    if (entries_.size() > kIndexFrom)
      for (uint32_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
    else
      index_.reset();
  }
  return true;
}

void TagContainer::TagMap::Clear() {
  entries_.clear();
  index_.reset();
}

void TagContainer::SetTag(uint16_t key, TagPtr tag) {
  if (!tag) throw TagError(fmt::format("a container cannot hold a null value (key {})", key));
  tagMap.Set(key, std::move(tag));
}

void TagContainer::ThrowCast(uint16_t key, TagType stored, TagType wanted) {
  throw TagError(fmt::format("value under key {} is {}, not {}", key, TagTypeName(stored), TagTypeName(wanted)));
}

void TagContainer::Write(TagStream& stream) const {
  for (const auto& e : tagMap) {
    TagType kind = e.tag->type();
    stream.WriteByte(static_cast<uint8_t>(kind));
    // An End value ends the container for a reader, whatever follows it.
    if (kind == TagType::End) continue;
    stream.WriteUShort(e.key);
    e.tag->Write(stream);
  }
  stream.WriteByte(static_cast<uint8_t>(TagType::End));
}

void TagContainer::Read(TagStream& stream) {
  TagStream::Nesting nesting(stream);
  tagMap.Clear();
  for (;;) {
    size_t entryStart = stream.Position();
    // This read sits outside the try block, so data that stops without an End byte fails this
    // container instead of counting as a damaged entry.
    auto kind = static_cast<TagType>(stream.ReadByte());
    if (kind == TagType::End) break;
    // A damaged entry is logged and skipped; reading goes on with the next
    // byte, so a damaged file still gives whatever can be read.
    try {
      uint16_t key = stream.ReadUShort();
      TagPtr value = Create(kind, stream.memory());
      if (!value) throw TagError(fmt::format("unknown tag type {} at offset {}", TagTypeName(kind), entryStart));
      stream.CountValue();
      value->Read(stream);
      // Reached only after the payload was read in full, so a half-read value is dropped. A
      // repeated key keeps its first place but takes the last value.
      tagMap.Set(key, std::move(value));
    } catch (const TagError& e) {
      auto& state = stream.readState();
      // Once a nested container has hit the limit, each outer level passes the error on without
      // counting or logging it again.
      if (state.errors >= TagStream::kMaxErrors) throw;
      ++state.errors;
      if (state.errors <= TagStream::kMaxLoggedErrors)
        Log::Error(fmt::format("Error reading TagContainer: {}", e.what()));
      else if (state.errors == TagStream::kMaxLoggedErrors + 1)
        Log::Error("Error reading TagContainer: more damaged entries follow; they are not logged");
      if (state.errors >= TagStream::kMaxErrors) throw TagError("too many damaged entries; reading stopped");
    }
  }
}
