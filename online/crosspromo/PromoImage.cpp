#include "online/crosspromo/PromoImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <vector>

namespace {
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
  if (bytes.size() < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return refuse("not a PNG");
  const uint32_t w = BigEndian(b + 16), h = BigEndian(b + 20);
  if (w == 0 || h == 0 || w > MaxSide || h > MaxSide) return refuse("larger than 4096x4096");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!loaded) return refuse(std::string("not decoded: ") + IMG_GetError());
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!conv) return refuse("not converted");
  std::vector<uint32_t> pixels(static_cast<size_t>(conv->w) * conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * conv->w], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  const int cw = conv->w, ch = conv->h;
  SDL_FreeSurface(conv);
  PromoImage image;
  image.texture = std::make_shared<engine::Texture>(cw, ch, std::move(pixels), name);
  image.sprite = std::make_shared<engine::Sprite>();
  image.sprite->name = name;
  image.sprite->texture = image.texture.get();
  image.sprite->rect = {0, 0, static_cast<float>(cw), static_cast<float>(ch)};
  image.sprite->pivot = pivot;
  return image;
}
