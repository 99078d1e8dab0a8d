#pragma once
// Whole-tree blobs: a flag byte (0 plain, 1 gzip) and then the root container
// as kind 2, the root name "nbt" and the container's payload.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TagContainer;
class TagStream;

class TagUtils {
 public:
  // Inflated blobs larger than this are refused while inflating.
  static constexpr size_t kMaxInflatedBytes = size_t(256) << 20;

  // Errors are logged ("TagContainer to bytes error!") and thrown on.
  static std::vector<uint8_t> ToBytes(const TagContainer& container, bool compress);
  // Null for empty input. Throws TagError for a corrupt gzip stream or data
  // that ends where a kind byte should be; damaged entries inside are logged
  // and skipped.
  static std::shared_ptr<TagContainer> FromBytes(std::span<const uint8_t> bytes);
  // Copies bytes into tagStream and reads the root from its start: when the
  // first byte is 2, the root name and the container; otherwise nothing.
  static void Read(std::span<const uint8_t> bytes, TagStream& tagStream, TagContainer& container);

  // RFC 1952 gzip of data (one member), and its bounded inverse (every member
  // of a multi-member stream; TagError when damaged or larger than maxBytes).
  static std::vector<uint8_t> Gzip(std::span<const uint8_t> data, int level = -1);
  static std::vector<uint8_t> Gunzip(std::span<const uint8_t> data, size_t maxBytes = kMaxInflatedBytes);

 private:
  static void ReadRoot(TagStream& tagStream, TagContainer& container);
};
