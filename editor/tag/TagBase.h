#pragma once
// Base of every value in the tag tree. Values are shared by reference, as the
// map code hands records between the map, the editor's commands and files.
#include <memory>
#include <memory_resource>
#include <utility>

#include "editor/tag/TagType.h"

class TagStream;

class TagBase {
 public:
  virtual ~TagBase() = default;
  virtual TagType type() const = 0;
  // The payload only; the kind byte belongs to the enclosing container.
  virtual void Write(TagStream& stream) const = 0;
  virtual void Read(TagStream& stream) = 0;

  // A new empty value of the kind, or null for None and unknown kinds. With
  // memory, the value (and its own lists) live there.
  static std::shared_ptr<TagBase> Create(TagType type, std::pmr::memory_resource* memory = nullptr);

  template <class T, class... Args>
  static std::shared_ptr<T> Make(std::pmr::memory_resource* memory, Args&&... args) {
    if (!memory) return std::make_shared<T>(std::forward<Args>(args)...);
    return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(memory), std::forward<Args>(args)...);
  }
  // Fewest payload bytes a value of the kind can take (0 for End and unknown).
  static size_t MinPayloadSize(TagType type);
};

using TagPtr = std::shared_ptr<TagBase>;
