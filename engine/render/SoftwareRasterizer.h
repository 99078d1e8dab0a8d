#pragma once
// Draws a DrawList into memory: pixels 0xAARRGGBB, top row first. Used for
// headless pictures and screenshots; nearest-texel sampling, straight-alpha
// blending, pixel centres at +0.5.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Surface {
 public:
  Surface() = default;
  Surface(int w, int h) { Resize(w, h); }
  void Resize(int w, int h);
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* data() { return pixels_.data(); }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Fill(const Color& c);
  // Writes a PNG; an error text when it can't (the old file is kept).
  std::optional<std::string> SavePNG(const std::string& path) const;
  // Reads a PNG into this surface; false when it can't.
  bool LoadPNG(const std::string& path);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

struct RasterOptions {
  // Threads drawing horizontal bands; 0 picks by picture size. The picture
  // is the same whatever the count.
  int threads = 0;
  // Off: every quad goes through the triangle path (for checking the
  // shortcuts against it).
  bool fastPaths = true;
  // Set: each band is filled with this colour (opaque) before drawing, so
  // clearing shares the threads too.
  std::optional<Color> background;
};

class SoftwareRasterizer {
 public:
  // Draws the list's items in their sorted order (Sort() first).
  static void Draw(const DrawList& list, Surface& target, const RasterOptions& options = {});
};

uint32_t PackColor(const Color& c);

}  // namespace engine
