/*
 * Downloads an image and turns it into a texture, or into a Result with an error text. Download
 * checks the address, waits for the request and passes the body to Decode, which reads the
 * dimensions from the header with ReadSize before SDL_image unpacks any pixels. That order means
 * an oversized picture is refused before memory for its pixels is taken.
 */
#include "ui/popups/RemoteImageLoader.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <vector>

#include "core/web/WebRequest.h"

namespace {
// Each byte goes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bits. The caller must make sure that four bytes exist at this position.
uint32_t Be32(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) | static_cast<uint8_t>(b[at + 3]);
}
uint32_t Be16(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 8) | static_cast<uint8_t>(b[at + 1]);
}
}  // namespace

// The scheme must be in lower case, and spaces and control characters are refused anywhere in the
// address.
bool RemoteImageLoader::AllowedUrl(const std::string& url) {
  if (url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The outputs count only when this returns true; a refused JPEG may already have changed them.
bool RemoteImageLoader::ReadSize(const std::string& b, int& width, int& height) {
  static const char kPng[] = "\x89PNG\r\n\x1a\n";
  // A PNG has 8 signature bytes, a 4-byte chunk length and the name IHDR at 12, then width at 16
  // and height at 20, hence at least 24 bytes.
  if (b.size() >= 24 && b.compare(0, 8, kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
    const uint32_t w = Be32(b, 16), h = Be32(b, 20);
    if (w == 0 || h == 0 || w > 1u << 30 || h > 1u << 30) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) return false;
  // JPEG: walk the segments to the first start-of-frame.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<uint8_t>(b[i]) != 0xFF) return false;
    const uint8_t marker = static_cast<uint8_t>(b[i + 1]);
    // Extra 0xFF bytes may pad the space before a marker; stepping one byte at a time finds the
    // last of them.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone without a length field, so just their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const uint32_t len = Be16(b, i + 2);
    if (len < 2) return false;
    // C4, C8 and CC lie within the start-of-frame range but are not frame headers.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (i + 9 > b.size()) return false;
      // After the marker come two length bytes and one precision byte, so the height is at i + 5
      // and the width at i + 7.
      height = static_cast<int>(Be16(b, i + 5));
      width = static_cast<int>(Be16(b, i + 7));
      return width > 0 && height > 0;
    }
    // The length includes its own two bytes but not the marker. A segment at 2 with length 16
    // leads to the next marker at 20.
    i += 2 + len;
  }
  return false;
}

RemoteImageLoader::Result RemoteImageLoader::Decode(const std::string& bytes, const std::string& name) {
  Result r;
  r.bytes = bytes.size();
  if (bytes.size() > MaxBytes) {
    r.error = "image larger than 4 MiB";
    return r;
  }
  int w = 0, h = 0;
  if (!ReadSize(bytes, w, h)) {
    r.error = "not a PNG or JPEG image";
    return r;
  }
  if (w > MaxSide || h > MaxSide) {
    r.error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than 4096x4096";
    return r;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close rw, also on failure. The stream reads directly from bytes, which
  // must stay alive until this call returns.
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    r.error = std::string("image does not decode: ") + IMG_GetError();
    return r;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!conv) {
    r.error = std::string("image does not convert: ") + SDL_GetError();
    return r;
  }
  std::vector<uint32_t> px(static_cast<size_t>(conv->w) * conv->h);
  SDL_LockSurface(conv);
  // Copied row by row because a surface's pitch may be larger than width times 4; one single copy
  // would then shift the later rows.
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * conv->w], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  r.texture = std::make_unique<engine::Texture>(conv->w, conv->h, std::move(px), name);
  SDL_FreeSurface(conv);
  return r;
}

// The address is taken by value because the coroutine outlives the call. done is called once on
// each path, and the Result it gets lives in this coroutine, so a receiver that keeps the texture
// must move it out.
engine::Routine RemoteImageLoader::Download(std::string url, std::function<void(Result&)> done) {
  Result r;
  if (!AllowedUrl(url)) {
    r.error = "refused address";
    if (done) done(r);
    co_return;
  }
  auto request = WebRequest::Get(url);
  std::function<bool()> ready = [request] { return request->done(); };
  co_await engine::WaitUntil(ready);
  const WebRequest::Result& got = request->result();
  if (!got.completed) {
    r.error = got.error.empty() ? "download failed" : got.error;
    r.status = got.status;
    r.bytes = got.text.size();
    if (done) done(r);
    co_return;
  }
  r = Decode(got.text, url);
  // Set after Decode, whose returned Result replaces the whole of r.
  r.status = got.status;
  if (done) done(r);
}
