#pragma once
// A downloaded promotion picture: its texture and a sprite over all of it.
// Decode checks the bytes before decoding: a PNG of at most MaxBytes and at
// most MaxSide pixels a side.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

struct PromoImage {
  static constexpr size_t MaxBytes = size_t{4} << 20;
  static constexpr int MaxSide = 4096;

  std::shared_ptr<engine::Texture> texture;
  std::shared_ptr<engine::Sprite> sprite;

  static std::optional<PromoImage> Decode(std::string_view bytes, engine::Vec2 pivot, const std::string& name,
                                          std::string* why = nullptr);
};
