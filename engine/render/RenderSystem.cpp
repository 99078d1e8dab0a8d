#include "engine/render/RenderSystem.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ImmediateLines.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

RenderSystem::RenderSystem(Window* window, int headlessWidth, int headlessHeight)
    : window_(window), headlessW_(headlessWidth > 0 ? headlessWidth : 540),
      headlessH_(headlessHeight > 0 ? headlessHeight : 960) {
  current_ = this;
  Screen::SetSize(pictureWidth(), pictureHeight());
}

RenderSystem::~RenderSystem() {
  if (current_ == this) current_ = nullptr;
}

int RenderSystem::pictureWidth() const { return window_ ? window_->drawableWidth() : headlessW_; }
int RenderSystem::pictureHeight() const { return window_ ? window_->drawableHeight() : headlessH_; }

void RenderSystem::BuildFrame(const Camera* camera, const RenderView& view, DrawList& list) {
  list.Clear();
  if (camera) {
    for (Renderer* r : Renderer::All()) {
      if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
      r->Emit(list, view);
    }
    ImmediateLines::Emit(list, view);
    DebugDraw::Emit(list, view, Time::unscaledTimeAsDouble());
  }
  list.Sort();
}

void RenderSystem::Render() {
  Screen::SetSize(pictureWidth(), pictureHeight());
  if (!window_) return;  // headless: pictures only on request
  Camera* cam = Camera::main();
  int w = pictureWidth(), h = pictureHeight();
  if (cam) BuildFrame(cam, cam->ViewFor(w, h), list_);
  else list_.Clear();
  window_->DrawFrame(list_, cam ? cam->backgroundColor : Color::black());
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
    options.background = cam->backgroundColor;  // cleared band by band with the drawing
    SoftwareRasterizer::Draw(list_, out, options);
  } else {
    out.Fill(Color::black());
  }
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
    window_->DrawFrame(list_, cam ? cam->backgroundColor : Color::black(), &s);
    if (s.width() > 0 && s.height() > 0) return s.SavePNG(path);
  }
  RenderToSurface(s);
  return s.SavePNG(path);
}

}  // namespace engine
