#pragma once
// TrueType faces at one pixel size, with their glyphs rasterised once into
// shared atlas textures. Faces are looked up by family name in data/fonts/
// then in the system's DejaVu folder; a face that can't be opened falls back
// to DejaVuSans.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
 public:
  struct Glyph {
    float advance = 0;
    // Bitmap placement: left edge from the pen, top edge below the line top.
    float offX = 0, offTop = 0;
    int w = 0, h = 0;  // 0 for blank glyphs
    Texture* atlas = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  // Cached; never null (falls back to the default face).
  static Font* Get(const std::string& family, FontStyle style, int pixelSize);
  // Glyphs rasterised so far over the run (a rise means new work).
  static int64_t rasterizedGlyphs();
  static void ClearCache();

  const Glyph& GetGlyph(uint32_t cp);
  int pixelSize() const { return size_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineHeight() const { return lineSkip_; }
  ~Font();

 private:
  Font() = default;
  TTF_Font* ttf_ = nullptr;
  int size_ = 0;
  float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace engine
