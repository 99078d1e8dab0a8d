#pragma once
// Values under 16-bit keys, kept in the order the keys were first set.
// Stored as entries (kind byte, key, payload) closed by an End byte.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "editor/tag/ObjectRef.h"
#include "editor/tag/TagBase.h"
#include "editor/tag/TagError.h"
#include "editor/tag/TagFloat.h"
#include "editor/tag/TagInt.h"
#include "editor/tag/TagObjectRef.h"
#include "editor/tag/TagVector2.h"
#include "editor/tag/Vec2.h"

class TagContainer : public TagBase {
 public:
  // Insertion-ordered map; a replaced key keeps its place.
  class TagMap {
   public:
    explicit TagMap(std::pmr::memory_resource* memory = nullptr)
        : entries_(memory ? memory : std::pmr::get_default_resource()) {}
    TagMap(const TagMap& other);
    TagMap& operator=(const TagMap& other);
    TagMap(TagMap&&) = default;
    TagMap& operator=(TagMap&&) = default;

    struct Entry {
      uint16_t key;
      TagPtr tag;
    };
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](size_t i) const { return entries_[i]; }

    // The stored value or null.
    const TagPtr* Find(uint16_t key) const;
    bool Contains(uint16_t key) const { return Find(key) != nullptr; }
    void Set(uint16_t key, TagPtr tag);
    bool Remove(uint16_t key);
    void Clear();

   private:
    // Small maps (every map record) are scanned; large ones get an index.
    static constexpr size_t kIndexFrom = 16;
    std::pmr::vector<Entry> entries_;
    std::unique_ptr<std::unordered_map<uint16_t, uint32_t>> index_;
  };

  static constexpr TagType kType = TagType::Container;

  TagContainer() = default;
  // Entries live in memory (a decoded blob's arena).
  explicit TagContainer(std::pmr::memory_resource* memory) : tagMap(memory) {}

  TagType type() const override { return kType; }
  void Write(TagStream& stream) const override;
  void Read(TagStream& stream) override;

  // Any 16-bit key enumeration (or integer) works as a key: its low 16 bits.
  template <class K>
  static uint16_t KeyOf(K key) {
    if constexpr (std::is_enum_v<K>)
      return static_cast<uint16_t>(static_cast<std::underlying_type_t<K>>(key));
    else
      return static_cast<uint16_t>(key);
  }

  void SetTag(uint16_t key, TagPtr tag);
  template <class K>
  void SetTag(K key, TagPtr tag) {
    SetTag(KeyOf(key), std::move(tag));
  }

  // The stored value cast to T; defaultValue when the key is absent. A value
  // of another kind is a cast error (TagError).
  template <class T = TagBase, class K>
  std::shared_ptr<T> GetTag(K key, std::shared_ptr<T> defaultValue = nullptr) const {
    const TagPtr* found = tagMap.Find(KeyOf(key));
    if (!found) return defaultValue;
    if constexpr (!std::is_same_v<T, TagBase>) {
      if ((*found)->type() != T::kType) ThrowCast(KeyOf(key), (*found)->type(), T::kType);
      return std::static_pointer_cast<T>(*found);
    } else {
      return *found;
    }
  }

  // Like GetTag without sharing: the value, null when absent, cast error on a
  // value of another kind.
  template <class T, class K>
  const T* Find(K key) const {
    const TagPtr* found = tagMap.Find(KeyOf(key));
    if (!found) return nullptr;
    if ((*found)->type() != T::kType) ThrowCast(KeyOf(key), (*found)->type(), T::kType);
    return static_cast<const T*>(found->get());
  }

  template <class K, class E>
  void SetEnum(K key, E value) {
    SetTag(key, std::make_shared<TagInt>(static_cast<int32_t>(value)));
  }
  template <class E, class K>
  E GetEnum(K key, E defaultValue) const {
    const TagInt* tag = Find<TagInt>(key);
    return tag ? static_cast<E>(tag->value) : defaultValue;
  }

  template <class K>
  void SetFloat(K key, float value) {
    SetTag(key, std::make_shared<TagFloat>(value));
  }
  template <class K>
  float GetFloat(K key, std::optional<float> defaultValue = std::nullopt) const {
    const TagFloat* tag = Find<TagFloat>(key);
    return tag ? tag->value : defaultValue.value_or(0.0f);
  }

  template <class K>
  void SetVector2(K key, Vec2 value) {
    SetTag(key, std::make_shared<TagVector2>(value));
  }
  template <class K>
  Vec2 GetVector2(K key, std::optional<Vec2> defaultValue = std::nullopt) const {
    const TagVector2* tag = Find<TagVector2>(key);
    return tag ? tag->value : defaultValue.value_or(Vec2::zero);
  }

  template <class K>
  void SetObjectRef(K key, ObjectRef value) {
    SetTag(key, std::make_shared<TagObjectRef>(std::move(value)));
  }
  template <class K>
  ObjectRef GetObjectRef(K key, std::optional<ObjectRef> defaultValue = std::nullopt) const {
    const TagObjectRef* tag = Find<TagObjectRef>(key);
    if (tag) return tag->value;
    return defaultValue ? std::move(*defaultValue) : ObjectRef::None;
  }

  TagMap tagMap;

 private:
  [[noreturn]] static void ThrowCast(uint16_t key, TagType stored, TagType wanted);
};
