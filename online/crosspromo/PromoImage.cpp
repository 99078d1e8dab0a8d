/*
 * Turns PNG bytes into a texture and a sprite covering it, or into nothing with a reason. Size,
 * signature and header dimensions are checked first, so an oversized picture is refused before
 * SDL_image decodes its pixels.
 */
#include "online/crosspromo/PromoImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace {
// Bytes are widened before shifting; 00 00 02 00 gives 512.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

std::optional<PromoImage> PromoImage::Decode(std::string_view bytes, engine::Vec2 pivot, const std::string& name,
                                             std::string* why) {
  auto refuse = [why](std::string reason) -> std::optional<PromoImage> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (bytes.size() > MaxBytes) return refuse("larger than 4 MiB");
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // 24 bytes cover the signature (8), chunk length (4), "IHDR" (4), width (4) and height (4).
  if (bytes.size() < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return refuse("not a PNG");
  const uint32_t w = BigEndian(b + 16), h = BigEndian(b + 20);
  if (w == 0 || h == 0 || w > MaxSide || h > MaxSide) return refuse("larger than 4096x4096");
  // SDL reads the bytes in place, and MaxBytes keeps the int cast in range. The 1 below makes
  // SDL_image close rw even on failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!loaded) return refuse(std::string("not decoded: ") + IMG_GetError());
  std::unique_ptr<engine::Texture> texture = engine::Texture::FromSurface(loaded, name);
  if (!texture) return refuse("not converted");
  const int cw = texture->width(), ch = texture->height();
  PromoImage image;
  image.texture = std::move(texture);
  image.sprite = std::make_shared<engine::Sprite>();
  image.sprite->name = name;
  // The sprite points at the texture that image owns, so keep both together.
  image.sprite->texture = image.texture.get();
  image.sprite->rect = {0, 0, static_cast<float>(cw), static_cast<float>(ch)};
  image.sprite->pivot = pivot;
  return image;
}
