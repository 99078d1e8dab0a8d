#pragma once
// A picture in memory: 32-bit pixels 0xAARRGGBB, rows top to bottom. Loaded
// from data/<path>.png by resource path and cached for the run; a window
// backend keeps its own copy on the graphics side, made on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint32_t> pixels, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Cached by path; null (with one log line per path) when there's no such PNG.
  static Texture* Load(const std::string& path);
  // A texture of a loaded picture, which it frees; null when the picture
  // cannot be converted.
  static std::unique_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name);
  // A 1x1 opaque white texture, used when nothing else is given.
  static Texture* White();
  static void ClearCache();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // Edits must be followed by Apply() so window copies refresh.
  std::vector<uint32_t>& mutablePixels() { return pixels_; }
  void Apply();
  uint32_t GetPixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // True when every pixel is fully opaque (lets the rasteriser skip blending).
  bool opaque() const { return opaque_; }

  // Window side: the texture for `renderer`, made or refreshed on demand.
  // `silhouette` gives white pixels with this texture's alpha (colour blends).
  SDL_Texture* GpuTexture(SDL_Renderer* renderer, bool silhouette = false);
  // Drops every graphics-side copy made for `renderer` (window closing).
  static void ReleaseGpu(SDL_Renderer* renderer);

 private:
  void ReleaseOwn();
  int width_, height_;
  std::vector<uint32_t> pixels_;
  std::string name_;
  bool opaque_ = false;
  uint64_t revision_ = 0;
  struct Gpu {
    SDL_Renderer* owner = nullptr;
    SDL_Texture* tex = nullptr;
    uint64_t revision = ~0ull;
  };
  Gpu gpu_[2];
};

}  // namespace engine
