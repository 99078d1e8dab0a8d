/*
 * Hands out memory from malloc chunks and frees them together when the count of live allocations
 * reaches zero. Before Release, allocations go to local_ and frees to refs_; Release merges the
 * two, and later allocations count in refs_ directly.
 */
#include "editor/tag/TagArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

TagArena* TagArena::Create(size_t firstChunkBytes) {
  return new TagArena(std::clamp<size_t>(firstChunkBytes, 4096, size_t(64) << 20));
}

TagArena::~TagArena() {
  for (void* c : chunks_) std::free(c);
}

void TagArena::Release() {
  released_ = true;
  // After 5 allocations and 3 frees refs_ is kBias - 3; adding 5 - kBias leaves the 2 live ones.
  int64_t delta = local_ - kBias;
  if (refs_.fetch_add(delta, std::memory_order_acq_rel) + delta == 0) delete this;
}

void TagArena::Unref() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void* TagArena::do_allocate(size_t bytes, size_t align) {
  auto at = reinterpret_cast<uintptr_t>(cur_);
  // Rounds up to a power-of-two alignment: 13 with align 8 gives 16.
  uintptr_t aligned = (at + (align - 1)) & ~uintptr_t(align - 1);
  if (!cur_ || aligned + bytes > reinterpret_cast<uintptr_t>(end_)) {
    // The extra align bytes leave room for rounding up the chunk's start.
    size_t size = std::max(nextChunk_, bytes + align);
    void* chunk = std::malloc(size);
    if (!chunk) throw std::bad_alloc();
    chunks_.push_back(chunk);
    cur_ = static_cast<char*>(chunk);
    end_ = cur_ + size;
    nextChunk_ = std::min(nextChunk_ * 2, size_t(64) << 20);
    at = reinterpret_cast<uintptr_t>(cur_);
    aligned = (at + (align - 1)) & ~uintptr_t(align - 1);
  }
  cur_ = reinterpret_cast<char*>(aligned + bytes);
  if (released_)
    refs_.fetch_add(1, std::memory_order_relaxed);
  else
    ++local_;
  return reinterpret_cast<void*>(aligned);
}
