/*
 * Opens faces through SDL_ttf and packs their glyphs as white bitmaps into 1024-pixel atlases. Get
 * finds or creates the face for a family, style and size; GetGlyph rasterises a character on first
 * request, crops it to its ink, asks Place for room and stores the texture coordinates. Faces,
 * atlases and the counter share one Cache without a lock, so calls must not overlap between
 * threads. Glyphs hold bare pointers to atlas textures, so the atlases have to outlive them.
 */
#include "engine/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;

struct Atlas {
  std::unique_ptr<Texture> tex;
  int x = 0, y = 0, rowH = 0;
};

struct Cache {
  std::map<std::string, std::unique_ptr<Font>> fonts;
  std::vector<Atlas> atlases;
  int64_t rasterized = 0;
  bool ttfReady = false;
};
Cache& C() {
  static Cache c;
  return c;
}

bool EnsureTtf() {
  auto& c = C();
  if (c.ttfReady) return true;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError(std::string("Text rendering unavailable: ") + TTF_GetError());
    return false;
  }
  // Only success is remembered; after a failure the next new font tries and logs again.
  c.ttfReady = true;
  return true;
}

// DejaVu names its slanted serif faces Italic and its slanted sans faces Oblique, so the file name
// depends on the family.
std::string StyleSuffix(const std::string& family, FontStyle style) {
  bool serif = family.find("Serif") != std::string::npos;
  switch (style) {
    case FontStyle::Bold: return "-Bold";
    case FontStyle::Italic: return serif ? "-Italic" : "-Oblique";
    case FontStyle::BoldAndItalic: return serif ? "-BoldItalic" : "-BoldOblique";
    default: return "";
  }
}

std::string FindFile(const std::string& family, FontStyle style) {
  std::string name = family + StyleSuffix(family, style) + ".ttf";
  std::error_code ec;
  for (const auto& dir : {Files::ContentDir() / "fonts", std::filesystem::path("/usr/share/fonts/truetype/dejavu")}) {
    auto p = dir / name;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return {};
}

// Finds room for a w x h bitmap; returns the atlas and the spot.
Atlas* Place(int w, int h, int& outX, int& outY) {
  auto& c = C();
  // Also moves the cursor: a bitmap too wide for the rest of the row starts a new one. At x = 1000
  // a 30-pixel glyph needs 1031, so x returns to 0 and y drops by the row height plus a one-pixel
  // gap.
  auto fits = [&](Atlas& a) {
    if (a.x + w + 1 > kAtlasSize) {
      a.x = 0;
      a.y += a.rowH + 1;
      a.rowH = 0;
    }
    return a.y + h + 1 <= kAtlasSize;
  };
  if (c.atlases.empty() || !fits(c.atlases.back())) {
    Atlas a;
    // Cleared to transparent white, not black, so mixing neighbouring texels at a glyph's edge
    // changes the alpha and leaves the colour alone.
    a.tex = std::make_unique<Texture>(kAtlasSize, kAtlasSize, std::vector<uint32_t>(kAtlasSize * kAtlasSize, 0x00FFFFFFu),
                                      "ui_glyphs_" + std::to_string(c.atlases.size()));
    c.atlases.push_back(std::move(a));
  }
  Atlas& a = c.atlases.back();
  outX = a.x;
  outY = a.y;
  a.x += w + 1;
  a.rowH = std::max(a.rowH, h);
  return &a;
}
}  // namespace

Font* Font::Get(const std::string& family, FontStyle style, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto& c = C();
  std::string key = family + "|" + std::to_string(static_cast<int>(style)) + "|" + std::to_string(pixelSize);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second.get();
  std::unique_ptr<Font> f(new Font());
  f->size_ = pixelSize;
  if (EnsureTtf()) {
    std::string file = FindFile(family, style);
    // A missing style of another family becomes the same style of DejaVuSans, and failing that its
    // regular face.
    if (file.empty() && family != "DejaVuSans") file = FindFile("DejaVuSans", style);
    if (file.empty()) file = FindFile("DejaVuSans", FontStyle::Normal);
    if (!file.empty()) f->ttf_ = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f->ttf_) LogWarning("Font '" + family + "' can't be opened; text will be blank");
  }
  if (f->ttf_) {
    f->ascent_ = static_cast<float>(TTF_FontAscent(f->ttf_));
    f->descent_ = static_cast<float>(TTF_FontDescent(f->ttf_));
    f->lineSkip_ = static_cast<float>(TTF_FontLineSkip(f->ttf_));
  } else {
    f->ascent_ = pixelSize * 0.8f;
    f->descent_ = -pixelSize * 0.2f;
    f->lineSkip_ = static_cast<float>(pixelSize);
  }
  Font* raw = f.get();
  // A face that failed to open is cached too, so its warning appears once per key and later calls
  // get the same blank font.
  c.fonts[key] = std::move(f);
  return raw;
}

Font::~Font() {
  // SDL_ttf must still be running to close a face, which isn't certain at program exit.
  if (ttf_ && TTF_WasInit()) TTF_CloseFont(ttf_);
}

int64_t Font::rasterizedGlyphs() { return C().rasterized; }

// Pointers from Get, glyph references and their atlas pointers all dangle afterwards, so callers
// must fetch them again. The rasterised count carries on.
void Font::ClearCache() {
  auto& c = C();
  c.fonts.clear();
  c.atlases.clear();
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  const uint32_t original = cp;
  Glyph g;
  if (ttf_) {
    // A character the face lacks is drawn as the replacement character, or as a question mark when
    // that is absent too.
    if (!TTF_GlyphIsProvided32(ttf_, cp) && cp != 0xFFFD) cp = TTF_GlyphIsProvided32(ttf_, 0xFFFD) ? 0xFFFD : '?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(ttf_, cp, &minx, &maxx, &miny, &maxy, &adv);
    g.advance = static_cast<float>(adv);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(ttf_, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s
                                                                        : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) {
        SDL_LockSurface(argb);
        // Crop to the inked part.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        auto px = [&](int x, int y) {
          return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x];
        };
        for (int y = 0; y < argb->h; ++y)
          for (int x = 0; x < argb->w; ++x)
            if (px(x, y) >> 24) {
              x0 = std::min(x0, x);
              x1 = std::max(x1, x);
              y0 = std::min(y0, y);
              y1 = std::max(y1, y);
            }
        // A space has no ink: it keeps its advance but takes no atlas room.
        if (x1 >= x0 && y1 >= y0) {
          int w = x1 - x0 + 1, h = y1 - y0 + 1;
          int ax = 0, ay = 0;
          Atlas* a = Place(w, h, ax, ay);
          auto& pixels = a->tex->mutablePixels();
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              pixels[static_cast<size_t>(ay + y) * kAtlasSize + static_cast<size_t>(ax + x)] =
                  (px(x0 + x, y0 + y) & 0xFF000000u) | 0x00FFFFFFu;
          a->tex->Apply();
          g.atlas = a->tex.get();
          g.w = w;
          g.h = h;
          // The rendered surface starts at the pen, or left of it when minx is negative. With minx
          // = -2 and ink from column 0 the offset is -2; with minx = 3 and ink from column 3 it is
          // 3.
          g.offX = static_cast<float>(std::min(0, minx) + x0);
          g.offTop = static_cast<float>(y0);
          g.u0 = static_cast<float>(ax) / kAtlasSize;
          g.v0 = static_cast<float>(ay) / kAtlasSize;
          g.u1 = static_cast<float>(ax + w) / kAtlasSize;
          g.v1 = static_cast<float>(ay + h) / kAtlasSize;
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
      }
      SDL_FreeSurface(s);
    }
    ++C().rasterized;
  }
  // Stored under the requested code point, so a substituted character is also found directly next
  // time.
  return glyphs_[original] = g;
}

}  // namespace engine
