/*
 * Holds pixels in main memory and makes SDL copies of them when a renderer first asks. One
 * process-wide cache does two jobs: byPath owns the textures that Load made, while all lists each
 * living texture, whoever owns it, so that ReleaseGpu can reach their copies. Apply raises
 * revision_, and GpuTexture uploads again when a copy's revision differs. ReleaseGpu has to run
 * before its renderer is destroyed, since SDL frees a renderer's textures along with it.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
struct Cache {
  std::unordered_map<std::string, std::unique_ptr<Texture>> byPath;
  std::vector<Texture*> all;
};
// Never destroyed: textures owned by other statics may outlive the cache at exit.
Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint32_t> pixels, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(std::move(pixels)), name_(std::move(name)) {
  // A short pixel list is padded with opaque white and a long one cut, so GetPixel and the uploads
  // can count on width_ * height_ entries.
  pixels_.resize(static_cast<size_t>(width_) * height_, 0xFFFFFFFFu);
  opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
  cache().all.push_back(this);
}

Texture::~Texture() {
  ReleaseOwn();
  auto& all = cache().all;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Texture::ReleaseOwn() {
  for (auto& g : gpu_) {
    if (g.tex) SDL_DestroyTexture(g.tex);
    g = Gpu{};
  }
}

std::unique_ptr<Texture> Texture::FromSurface(SDL_Surface* loaded, std::string name) {
  if (!loaded) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!conv) return nullptr;
  std::vector<uint32_t> px(static_cast<size_t>(conv->w) * conv->h);
  SDL_LockSurface(conv);
  // Copied row by row because pitch, the byte length of a surface row, may be larger than w * 4.
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * conv->w], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  auto tex = std::make_unique<Texture>(conv->w, conv->h, std::move(px), std::move(name));
  SDL_FreeSurface(conv);
  return tex;
}

Texture* Texture::Load(const std::string& path) {
  auto& c = cache();
  auto it = c.byPath.find(path);
  if (it != c.byPath.end()) return it->second.get();
  std::unique_ptr<Texture> tex;
  if (Resources::ValidPath(path)) {
    auto file = Files::ContentDir() / (path + ".png");
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      tex = FromSurface(loaded, path);
    } else {
      LogWarning("Texture '" + path + "' not loaded: " + IMG_GetError());
    }
  } else {
    LogWarning("Texture path refused: '" + path + "'");
  }
  Texture* raw = tex.get();
  c.byPath[path] = std::move(tex);  // a miss is cached too, so it's logged once
  return raw;
}

Texture* Texture::White() {
  static Texture* white = new Texture(1, 1, {0xFFFFFFFFu}, "white");
  return white;
}

// Destroys the textures Load made, so pointers it returned earlier must no longer be used.
// Recorded misses go too, and the next Load of such a path tries the file again.
void Texture::ClearCache() { cache().byPath.clear(); }

SDL_Texture* Texture::GpuTexture(SDL_Renderer* renderer, bool silhouette) {
  Gpu& g = gpu_[silhouette ? 1 : 0];
  // A slot holds one renderer's copy at a time; asking for another renderer replaces it.
  if (g.owner != renderer && g.tex) {
    SDL_DestroyTexture(g.tex);
    g = Gpu{};
  }
  if (g.tex && g.revision == revision_) return g.tex;
  if (!g.tex) {
    g.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    // The slot stays empty on failure, so the next call tries again.
    if (!g.tex) return nullptr;
    SDL_SetTextureBlendMode(g.tex, SDL_BLENDMODE_BLEND);
    g.owner = renderer;
  }
  if (silhouette) {
    std::vector<uint32_t> white(pixels_.size());
    // Keeps alpha and sets the colour bits: 0x80102030 becomes 0x80FFFFFF.
    for (size_t i = 0; i < pixels_.size(); ++i) white[i] = (pixels_[i] & 0xFF000000u) | 0x00FFFFFFu;
    SDL_UpdateTexture(g.tex, nullptr, white.data(), width_ * 4);
  } else {
    SDL_UpdateTexture(g.tex, nullptr, pixels_.data(), width_ * 4);
  }
  g.revision = revision_;
  return g.tex;
}

void Texture::ReleaseGpu(SDL_Renderer* renderer) {
  for (Texture* t : cache().all)
    for (auto& g : t->gpu_)
      if (g.owner == renderer) {
        if (g.tex) SDL_DestroyTexture(g.tex);
        g = Gpu{};
      }
}

}  // namespace engine

namespace engine {
// One step of revision_ marks both the plain and the silhouette copy stale. Edits must keep the
// pixel count, as an upload reads width_ * height_ values.
void Texture::Apply() {
  ++revision_;
  opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
}
}  // namespace engine
