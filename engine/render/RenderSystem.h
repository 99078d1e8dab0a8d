#pragma once
#include <vector>
// Draws the main camera's view each frame. With a window it draws through the
// window's renderer and presents; headless it draws nothing until a picture
// is asked for, which then comes from the software rasteriser.
#include <optional>
#include <string>

#include "engine/System.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

class Window;
class Camera;

class RenderSystem : public System {
 public:
  // window null: headless, pictures of headlessWidth x headlessHeight.
  explicit RenderSystem(Window* window = nullptr, int headlessWidth = 540, int headlessHeight = 960);
  ~RenderSystem() override;
  int order() const override { return 1000; }
  void Render() override;

  static RenderSystem* current() { return current_; }

  // Collects every renderer seen by `camera` into `list`, sorted.
  // The frame seen through `camera` (the main one, drawn with `view`) and
  // every other enabled camera, in depth order.
  static void BuildFrame(const Camera* camera, const RenderView& view, DrawList& list);
  // Enabled cameras (and `main`) in drawing order.
  static std::vector<const Camera*> DrawingCameras(const Camera* main);
  // What the picture is cleared to: the lowest camera's colour.
  static Color BackgroundOf(const Camera* main);
  // The picture of the current scene as the main camera sees it.
  void RenderToSurface(Surface& out, int width, int height);
  void RenderToSurface(Surface& out) { RenderToSurface(out, pictureWidth(), pictureHeight()); }
  // A PNG of the current scene (read back from the window when there is one);
  // an error text when it can't be written.
  std::optional<std::string> SaveScreenshot(const std::string& path);
  int pictureWidth() const;
  int pictureHeight() const;
  // Frames actually drawn (window frames, or pictures made headless).
  int64_t framesDrawn() const { return framesDrawn_; }
  const DrawList& lastFrame() const { return list_; }

 private:
  static inline RenderSystem* current_ = nullptr;
  Window* window_;
  int headlessW_, headlessH_;
  DrawList list_;
  int64_t framesDrawn_ = 0;
};

}  // namespace engine
