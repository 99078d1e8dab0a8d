/*
 * Turns the scene into a sorted DrawList and hands it to the window or the software rasteriser.
 * Render, RenderToSurface and SaveScreenshot share list_: when there is a main camera, BuildFrame
 * refills the list, which is then drawn over the colour from BackgroundOf. BuildFrame gives each
 * camera a pass number in depth order and sorts once at the end, so the pass number keeps one
 * camera's items from mixing with another's. Render and RenderToSurface set Screen to the
 * picture's size before they build.
 */
#include "engine/render/RenderSystem.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ImmediateLines.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <limits>

namespace engine {

RenderSystem::RenderSystem(Window* window, int headlessWidth, int headlessHeight)
    : window_(window), headlessW_(headlessWidth > 0 ? headlessWidth : 540),
      headlessH_(headlessHeight > 0 ? headlessHeight : 960) {
  current_ = this;
  Screen::SetSize(pictureWidth(), pictureHeight());
}

RenderSystem::~RenderSystem() {
  // A newer system may have replaced this one as current; only the current one clears the pointer.
  if (current_ == this) current_ = nullptr;
}

int RenderSystem::pictureWidth() const { return window_ ? window_->drawableWidth() : headlessW_; }
int RenderSystem::pictureHeight() const { return window_ ? window_->drawableHeight() : headlessH_; }

namespace {

// The camera whose pass draws a canvas; null for one drawn over every camera.
const Camera* CameraOfCanvas(const Canvas* c) {
  // The mode and camera are read from the canvas that does the drawing, which may not be `c`
  // itself. Without a camera of its own it falls to the main one.
  const Canvas* owner = c->drawingCanvas();
  if (owner->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* cam = owner->worldCamera.get()) return cam;
  return Camera::main();
}

void FillPass(DrawList& list, const RenderView& view, const Color& c) {
  DrawItem proto;
  // The lowest layer and order sort this quad ahead of the rest of its pass, so it covers earlier
  // passes but not its own camera's items.
  proto.layer = std::numeric_limits<int>::min();
  proto.order = std::numeric_limits<int>::min();
  proto.texture = Texture::White();
  list.Begin(proto);
  const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
  list.AddQuad(MakeVertex({0, 0, 0}, 0, 0, c), MakeVertex({w, 0, 0}, 1, 0, c), MakeVertex({w, h, 0}, 1, 1, c),
               MakeVertex({0, h, 0}, 0, 1, c));
}

}  // namespace

std::vector<const Camera*> RenderSystem::DrawingCameras(const Camera* main) {
  std::vector<const Camera*> cams;
  for (Camera* c : Camera::allCameras())
    if (c->enabled() && c->gameObject()->activeInHierarchy()) cams.push_back(c);
  // Main is added even when disabled or inactive, so with a non-null `main` the result is never
  // empty; BackgroundOf relies on that for front().
  if (main && std::find(cams.begin(), cams.end(), main) == cams.end()) cams.push_back(main);
  // Stable, so cameras of equal depth keep their order and don't swap between frames.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

void RenderSystem::BuildFrame(const Camera* camera, const RenderView& view, DrawList& list) {
  list.Clear();
  if (!camera) {
    list.Sort();
    return;
  }
  // One pass per camera, lowest depth first; each draws the layers of its
  // mask and the canvases that name it. Overlay canvases draw over them all.
  const std::vector<const Camera*> cams = DrawingCameras(camera);
  for (size_t pass = 0; pass < cams.size(); ++pass) {
    const Camera* cam = cams[pass];
    const RenderView v = cam == camera ? view : cam->ViewFor(view.width, view.height);
    list.currentPass = static_cast<int>(pass);
    // Pass 0 needs no fill because the picture is already cleared to that camera's colour through
    // BackgroundOf.
    if (pass > 0 && cam->clearFlags == Camera::ClearFlags::SolidColor) FillPass(list, v, cam->backgroundColor);
    for (Renderer* r : Renderer::All()) {
      if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
      if (auto* canvas = dynamic_cast<const Canvas*>(r)) {
        // A canvas skips the culling mask below: being matched to this camera is enough.
        if (CameraOfCanvas(canvas) == cam) r->Emit(list, v);
        continue;
      }
      const int layer = r->gameObject()->layer;
      // Bit n of the mask stands for layer n: a mask of 5 (binary 101) lets layers 0 and 2
      // through. Layers outside 0..31 have no bit, so they are drawn by every camera, and the
      // range check keeps the shift valid.
      if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(cam->cullingMask) >> layer) & 1u)) continue;
      r->Emit(list, v);
    }
    // Lines go into the main camera's pass alone, so extra cameras don't repeat them.
    if (cam == camera) {
      ImmediateLines::Emit(list, v);
      DebugDraw::Emit(list, v, Time::unscaledTimeAsDouble());
    }
  }
  // One past the last camera: with two cameras these are passes 0 and 1, and overlay canvases get
  // 2.
  list.currentPass = static_cast<int>(cams.size());
  for (Renderer* r : Renderer::All()) {
    if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
    if (auto* canvas = dynamic_cast<const Canvas*>(r); canvas && !CameraOfCanvas(canvas)) r->Emit(list, view);
  }
  list.Sort();
}

Color RenderSystem::BackgroundOf(const Camera* main) {
  if (!main) return Color::black();
  auto cams = DrawingCameras(main);
  return cams.front()->backgroundColor;
}

void RenderSystem::Render() {
  Screen::SetSize(pictureWidth(), pictureHeight());
  if (!window_) return;  // headless: pictures only on request
  Camera* cam = Camera::main();
  int w = pictureWidth(), h = pictureHeight();
  if (cam) BuildFrame(cam, cam->ViewFor(w, h), list_);
  else list_.Clear();
  window_->DrawFrame(list_, BackgroundOf(cam));
  ++framesDrawn_;
}

void RenderSystem::RenderToSurface(Surface& out, int width, int height) {
  Screen::SetSize(width, height);
  Camera* cam = Camera::main();
  // Filling covers every pixel, so a surface of the right size is kept as is.
  if (out.width() != width || out.height() != height) out.Resize(width, height);
  if (cam) {
    BuildFrame(cam, cam->ViewFor(width, height), list_);
    RasterOptions options;
    options.background = BackgroundOf(cam);  // cleared band by band with the drawing
    SoftwareRasterizer::Draw(list_, out, options);
  } else {
    out.Fill(Color::black());
  }
  // Puts back the regular picture size, since the requested one may differ from the window's or
  // the headless default.
  Screen::SetSize(pictureWidth(), pictureHeight());
  ++framesDrawn_;
}

std::optional<std::string> RenderSystem::SaveScreenshot(const std::string& path) {
  Surface s;
  if (window_) {
    // What the window shows: the frame drawn once more and read back from it.
    Camera* cam = Camera::main();
    int w = pictureWidth(), h = pictureHeight();
    if (cam) BuildFrame(cam, cam->ViewFor(w, h), list_);
    else list_.Clear();
    window_->DrawFrame(list_, BackgroundOf(cam), &s);
    // An empty read-back falls through to the software rasteriser below, so a picture is still
    // made.
    if (s.width() > 0 && s.height() > 0) return s.SavePNG(path);
  }
  RenderToSurface(s);
  return s.SavePNG(path);
}

}  // namespace engine
