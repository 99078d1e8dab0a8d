/*
 * A byte string with value semantics that chooses its storage by length. A set heap_ means the
 * bytes are there, otherwise they are in inline_; data() makes that choice, and the element
 * access, iteration and comparison build on it.
 */
#pragma once
// The bytes of an object identity: 16 of them kept inline (no allocation per
// identity when a map with thousands of objects is read); other lengths,
// which only damaged or foreign files hold, on the heap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class UidBytes {
 public:
  static constexpr size_t kInline = 16;

  UidBytes() = default;
  // 16 bytes still fit inline, while 17 go to the heap. The storage must exist before data() is
  // called to fill it.
  explicit UidBytes(size_t count, uint8_t value = 0) : size_(count) {
    if (count > kInline) heap_ = std::make_unique<uint8_t[]>(count);
    std::fill_n(data(), count, value);
  }
  // p may be null when count is 0, since the copy is then skipped.
  UidBytes(const uint8_t* p, size_t count) : UidBytes(count) {
    if (count) std::memcpy(data(), p, count);
  }
  UidBytes(const std::vector<uint8_t>& v) : UidBytes(v.data(), v.size()) {}
  UidBytes(std::initializer_list<uint8_t> v) : UidBytes(v.begin(), v.size()) {}
  UidBytes(const UidBytes& o) : UidBytes(o.data(), o.size()) {}
  // The copy is built first and then moved in, so a failed allocation leaves this object
  // unchanged.
  UidBytes& operator=(const UidBytes& o) {
    if (this != &o) *this = UidBytes(o);
    return *this;
  }
  // The source ends up empty: its heap pointer is gone and its size is 0, so data() and size()
  // still agree there.
  UidBytes(UidBytes&& o) noexcept : size_(o.size_), heap_(std::move(o.heap_)) {
    std::memcpy(inline_, o.inline_, kInline);
    o.size_ = 0;
  }
  UidBytes& operator=(UidBytes&& o) noexcept {
    size_ = o.size_;
    heap_ = std::move(o.heap_);
    std::memcpy(inline_, o.inline_, kInline);
    o.size_ = 0;
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // For short values the pointer leads into the object itself, so it does not follow the bytes
  // when they are moved to another object.
  uint8_t* data() { return heap_ ? heap_.get() : inline_; }
  const uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size_; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  // No range check: i must be below size().
  uint8_t& operator[](size_t i) { return data()[i]; }
  uint8_t operator[](size_t i) const { return data()[i]; }
  std::span<const uint8_t> span() const { return {data(), size_}; }
  std::vector<uint8_t> ToVector() const { return {begin(), end()}; }

  // Sizes are compared first, which keeps std::equal from reading past the end of o.
  bool operator==(const UidBytes& o) const { return size_ == o.size_ && std::equal(begin(), end(), o.begin()); }
  bool operator==(const std::vector<uint8_t>& o) const {
    return size_ == o.size() && std::equal(begin(), end(), o.begin());
  }

 private:
  size_t size_ = 0;
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t inline_[kInline] = {};
};
