/*
 * Owns one SDL window with its renderer, takes in its events and puts frames on screen. Until Open
 * succeeds, the drawing calls return at once. Pump drains the event queue, passing each event to
 * the hook before handling quit, focus and shortcut keys itself. DrawFrame walks the draw list in
 * its given order, merges neighbouring items into shared geometry calls and presents the result,
 * while Present shows just a plain colour. Close undoes Open and may be called repeatedly.
 */
#include "engine/Window.h"

#include <SDL2/SDL.h>

#include <vector>

#include "engine/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture.h"

namespace engine {

Window::~Window() { Close(); }

bool Window::Open(const std::string& title, int width, int height, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("can't start video: ") + SDL_GetError();
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    if (error) *error = std::string("can't open a window: ") + SDL_GetError();
    // Close gives the subsystem back only when a window or renderer exists, so this path must do
    // it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Falls back to software drawing where no accelerated renderer can be made.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    // The error text is copied before Close, whose SDL calls could replace it.
    if (error) *error = std::string("can't create a renderer: ") + SDL_GetError();
    Close();
    return false;
  }
  return true;
}

void Window::Close() {
  if (renderer_) {
    // Destroying a renderer also frees its textures, so the textures must let go of their GPU
    // copies first.
    Texture::ReleaseGpu(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  // Balances the one init in Open; with both pointers cleared below, a second Close does nothing.
  if (renderer_ || window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  renderer_ = nullptr;
  window_ = nullptr;
}

bool Window::Pump(bool& focusChanged, bool& hasFocus) {
  focusChanged = false;
  bool keepRunning = true;
  SDL_Event e;
  // Drains the whole queue even after a quit event. hasFocus is written only on a focus event, so
  // the caller's value stands otherwise; if focus is lost and regained in one call, the last event
  // decides.
  while (SDL_PollEvent(&e)) {
    if (hook_) hook_(e);
    switch (e.type) {
      case SDL_QUIT: keepRunning = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          focusChanged = true;
          hasFocus = true;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focusChanged = true;
          hasFocus = false;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
          ToggleFullscreen();
        else if (e.key.keysym.sym == SDLK_F3 && DebugDraw::available())
          DebugDraw::SetEnabled(!DebugDraw::enabled());
        break;
      default: break;
    }
  }
  return keepRunning;
}

void Window::Present(float r, float g, float b) {
  if (!renderer_) return;
  auto c = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  SDL_SetRenderDrawColor(renderer_, c(r), c(g), c(b), 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

namespace {
// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128.
Uint8 Byte(float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); }
}  // namespace

void Window::DrawFrame(const DrawList& list, const Color& background, Surface* readback) {
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
  SDL_RenderClear(renderer_);
  // The vertices go to SDL through a cast, without a copy. This checks the size only; the order of
  // the fields must match as well.
  static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layouts must match");
  std::vector<int> batch;
  std::vector<SDL_Vertex> tinted;
  const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
  int nverts = static_cast<int>(list.vertices.size());
  size_t k = 0;
  while (k < list.order.size()) {
    const DrawItem& first = list.items[list.order[k]];
    batch.clear();
    // Neighbours with the same texture and no colour blend go in one call.
    size_t j = k;
    for (; j < list.order.size(); ++j) {
      const DrawItem& it = list.items[list.order[j]];
      // The j > k test always admits the first item, so each round moves forward. An item with a
      // colour blend ends up alone in its batch, since lerpAmount and lerpColor are read from the
      // first item only.
      if (j > k && (it.texture != first.texture || it.lerpAmount > 0 || first.lerpAmount > 0 || it.wrap != first.wrap))
        break;
      batch.insert(batch.end(), list.indices.begin() + it.firstIndex,
                   list.indices.begin() + it.firstIndex + it.indexCount);
    }
    k = j;
    if (batch.empty()) continue;
    Texture* tex = first.texture;
    if (first.lerpAmount <= 0) {
      SDL_RenderGeometry(renderer_, tex->GpuTexture(renderer_), verts, nverts, batch.data(),
                         static_cast<int>(batch.size()));
      continue;
    }
    // Blend toward a colour: the picture at (1 - amount), then the colour
    // through the texture's alpha, added.
    float amt = first.lerpAmount;
    tinted.assign(verts, verts + nverts);
    for (int idx : batch) {
      SDL_Vertex& v = tinted[static_cast<size_t>(idx)];
      // Reads the untouched original, not the copy, so a vertex shared by several triangles is
      // dimmed once. Alpha stays as it was, so fading still works in both passes.
      const SDL_Vertex& o = verts[idx];
      v.color.r = static_cast<Uint8>(o.color.r * (1 - amt) + 0.5f);
      v.color.g = static_cast<Uint8>(o.color.g * (1 - amt) + 0.5f);
      v.color.b = static_cast<Uint8>(o.color.b * (1 - amt) + 0.5f);
    }
    SDL_RenderGeometry(renderer_, tex->GpuTexture(renderer_), tinted.data(), nverts, batch.data(),
                       static_cast<int>(batch.size()));
    for (int idx : batch) {
      SDL_Vertex& v = tinted[static_cast<size_t>(idx)];
      // With amount 0.25, a red of 200 is drawn as 150 in the first pass; a blend red of 1 adds 64
      // here, giving 214 where the texture is white and opaque.
      v.color.r = Byte(first.lerpColor.r * amt);
      v.color.g = Byte(first.lerpColor.g * amt);
      v.color.b = Byte(first.lerpColor.b * amt);
    }
    SDL_Texture* sil = tex->GpuTexture(renderer_, true);
    SDL_SetTextureBlendMode(sil, SDL_BLENDMODE_ADD);
    SDL_RenderGeometry(renderer_, sil, tinted.data(), nverts, batch.data(), static_cast<int>(batch.size()));
  }
  // Must come before SDL_RenderPresent, after which the back buffer's contents are no longer
  // defined. The surface is resized first so that its rows match the pitch of w * 4 bytes, four
  // per ARGB pixel.
  if (readback) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    readback->Resize(w, h);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, readback->data(), w * 4);
  }
  SDL_RenderPresent(renderer_);
}

int Window::drawableWidth() const {
  // Size in real pixels, which on a high-DPI screen can exceed width(). Without a renderer it is 1
  // rather than 0, so it can serve as a divisor.
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w > 0 ? w : 1;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h > 0 ? h : 1;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  // The desktop variant keeps the current display mode and stretches the window over it; 0 returns
  // to windowed mode.
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::width() const {
  // Size in window units, as mouse events use; 0 while closed.
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

}  // namespace engine
