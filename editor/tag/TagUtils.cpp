/*
 * Turns a container tree into a flagged blob and back, with gzip handled in memory through zlib.
 * ToBytes writes the root header and the tree into a stream and packs it on request; FromBytes
 * looks at the flag, unpacks if needed and reads the tree into an arena. ReadRoot is the shared
 * last step of both reading paths and expects a stream that starts after the flag byte.
 */
#include "editor/tag/TagUtils.h"

#include <zlib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/util/Log.h"
#include "editor/tag/TagArena.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagError.h"
#include "editor/tag/TagStream.h"

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib's switch for the gzip wrapper
constexpr uint8_t kFlagPlain = 0;
constexpr uint8_t kFlagGzip = 1;
constexpr const char* kRootName = "nbt";

}  // namespace

// Runs deflate until it reports the end of the stream or an error. zlib advances next_in itself,
// so only the count of bytes left is kept here.
std::vector<uint8_t> TagUtils::Gzip(std::span<const uint8_t> data, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw TagError("gzip: cannot start the compressor");
  // The bound normally lets the output fit without growing; the loop still handles a short buffer.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.next_out = out.data();
  size_t inLeft = data.size();
  int rc = Z_OK;
  // uInt counts are 32-bit; feed large inputs in slices.
  while (rc == Z_OK) {
    uInt slice = static_cast<uInt>(std::min<size_t>(inLeft, std::numeric_limits<uInt>::max() / 2));
    z.avail_in = slice;
    // The write position is kept as an offset because resize may move the buffer and leave
    // next_out dangling.
    size_t outUsed = static_cast<size_t>(z.next_out - out.data());
    if (out.size() - outUsed < 64) {
      out.resize(out.size() * 2);
      z.next_out = out.data() + outUsed;
    }
    z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - outUsed, std::numeric_limits<uInt>::max() / 2));
    // Z_FINISH is passed only when this slice holds all the remaining input; sent earlier, it
    // would close the stream before the rest was fed. Empty input gives slice 0 and finishes at
    // once.
    rc = deflate(&z, inLeft == slice ? Z_FINISH : Z_NO_FLUSH);
    inLeft -= slice - z.avail_in;
  }
  size_t produced = static_cast<size_t>(z.next_out - out.data());
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw TagError(fmt::format("gzip: compression failed ({})", rc));
  out.resize(produced);
  return out;
}

// Inflates member after member into one growing buffer. The buffer may reach maxBytes + 1, so a
// result of exactly maxBytes passes and one byte more is noticed without inflating the rest.
std::vector<uint8_t> TagUtils::Gunzip(std::span<const uint8_t> data, size_t maxBytes) {
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) throw TagError("gzip: cannot start the decompressor");
  // Frees zlib's state on every way out, including the throws below.
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};

  // The trailer's size field is only a hint (it is mod 2^32 and may lie), and
  // deflate cannot expand more than about 1032:1.
  size_t hint = data.size() * 4;
  // 18 bytes is the smallest gzip member: a 10-byte header and an 8-byte trailer, whose last four
  // bytes are the size, low byte first. For 100 bytes of input and a stated size of 1000, the hint
  // becomes max(400, min(1000, 103200)) = 1000.
  if (data.size() >= 18) {
    const uint8_t* t = data.data() + data.size() - 4;
    size_t isize = uint32_t(t[0]) | (uint32_t(t[1]) << 8) | (uint32_t(t[2]) << 16) | (uint32_t(t[3]) << 24);
    hint = std::max(hint, std::min(isize, data.size() * 1032));
  }
  std::vector<uint8_t> out(std::min(std::max<size_t>(hint, 256), maxBytes + 1));

  const uint8_t* in = data.data();
  size_t inLeft = data.size();
  size_t produced = 0;
  bool memberEnded = false;
  while (true) {
    if (produced == out.size()) {
      if (out.size() > maxBytes) break;
      out.resize(std::min(out.size() * 2, maxBytes + 1));
    }
    uInt inSlice = static_cast<uInt>(std::min<size_t>(inLeft, 1u << 30));
    uInt outSlice = static_cast<uInt>(std::min<size_t>(out.size() - produced, 1u << 30));
    // The pointers are set again in each round because out may have been reallocated. The slices
    // stay at or below 1 << 30 to fit zlib's 32-bit counts.
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = inSlice;
    z.next_out = out.data() + produced;
    z.avail_out = outSlice;
    int rc = inflate(&z, Z_NO_FLUSH);
    in += inSlice - z.avail_in;
    inLeft -= inSlice - z.avail_in;
    produced += outSlice - z.avail_out;
    if (produced > maxBytes) break;
    if (rc == Z_STREAM_END) {
      memberEnded = true;
      if (inLeft == 0) break;
      // Another member follows (as gunzip accepts).
      if (inflateReset(&z) != Z_OK) throw TagError("gzip: cannot restart the decompressor");
      // Cleared so that a following member that is cut short counts as an early end, even though
      // the one before it was complete.
      memberEnded = false;
      continue;
    }
    if (rc == Z_BUF_ERROR) {
      if (inLeft == 0) break;  // the data ends inside a member
      continue;                // the output was full
    }
    if (rc != Z_OK)
      throw TagError(fmt::format("corrupt gzip stream: {}", z.msg ? z.msg : zError(rc)));
  }
  if (produced > maxBytes) throw TagError(fmt::format("gzip data inflates past the limit of {} bytes", maxBytes));
  if (!memberEnded) throw TagError("gzip stream ends early");
  out.resize(produced);
  return out;
}

std::vector<uint8_t> TagUtils::ToBytes(const TagContainer& container, bool compress) {
  try {
    TagStream inner;
    inner.Reserve(4096);
    // The flag goes into the stream only for plain blobs. For gzip it must stay outside the packed
    // data, so it is put in front after compression.
    if (!compress) inner.WriteByte(kFlagPlain);
    inner.WriteByte(static_cast<uint8_t>(TagType::Container));
    inner.WriteString(std::string_view(kRootName));
    container.Write(inner);
    if (!compress) return inner.TakeBytes();
    std::vector<uint8_t> packed = Gzip(inner.Bytes());
    std::vector<uint8_t> blob;
    blob.reserve(packed.size() + 1);
    blob.push_back(kFlagGzip);
    blob.insert(blob.end(), packed.begin(), packed.end());
    return blob;
  } catch (const std::exception& e) {
    Log::Error(fmt::format("TagContainer to bytes error!\n{}", e.what()));
    throw;
  }
}

// Any flag other than 1 is read as plain. If the first byte after the flag is not the container
// kind, the result is a container into which nothing was read, not null.
std::shared_ptr<TagContainer> TagUtils::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  std::span<const uint8_t> rest = bytes.subspan(1);
  TagStream stream;
  if (bytes[0] == kFlagGzip)
    stream = TagStream(Gunzip(rest));
  else
    stream = TagStream(rest);
  // The tree lives in one arena sized from the data (values take several
  // times their stored size); it goes when the last value does.
  TagArena* arena = TagArena::Create(stream.Length() * 8);
  // Gives up this function's own hold on the arena on return or throw. It is declared before
  // container, so on a throw the container goes first.
  struct Release {
    TagArena* arena;
    ~Release() { arena->Release(); }
  } release{arena};
  stream.SetMemory(arena);
  auto container = std::static_pointer_cast<TagContainer>(TagBase::Create(TagType::Container, arena));
  ReadRoot(stream, *container);
  return container;
}

// Takes the body without the flag byte. A whole plain blob from ToBytes starts with 0 rather than
// 2, so nothing would be read from it.
void TagUtils::Read(std::span<const uint8_t> bytes, TagStream& tagStream, TagContainer& container) {
  tagStream = TagStream(bytes);
  ReadRoot(tagStream, container);
}

void TagUtils::ReadRoot(TagStream& tagStream, TagContainer& container) {
  tagStream.Seek(0);
  // No bytes at all is an end of data, not an empty root.
  if (tagStream.ReadByte() != static_cast<uint8_t>(TagType::Container)) return;
  tagStream.ReadString();  // the root name, whatever it says
  container.Read(tagStream);
}
