#pragma once
// Memory for the values of one decoded blob: allocation is a pointer bump,
// and the whole arena is freed at once when its last value (and the decoder)
// let go. Decoding a large map is otherwise mostly malloc and free.
// Values may be freed from any thread; allocation happens on the thread that
// uses the tree.
#include <atomic>
#include <cstddef>
#include <memory_resource>
#include <vector>

class TagArena final : public std::pmr::memory_resource {
 public:
  // A new arena holding one reference for its creator.
  static TagArena* Create(size_t firstChunkBytes);
  // Drops the creator's reference. Until then allocations are only counted
  // locally (no atomic operation per value).
  void Release();

 private:
  explicit TagArena(size_t firstChunkBytes) : nextChunk_(firstChunkBytes) {}
  ~TagArena() override;
  void* do_allocate(size_t bytes, size_t align) override;
  void do_deallocate(void*, size_t, size_t) override { Unref(); }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  void Unref();

  // Frees may come before Release; the bias keeps the count from reaching
  // zero while allocations are still counted in local_.
  static constexpr int64_t kBias = int64_t(1) << 62;
  std::atomic<int64_t> refs_{kBias};
  int64_t local_ = 0;
  bool released_ = false;
  std::vector<void*> chunks_;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  size_t nextChunk_;
};
