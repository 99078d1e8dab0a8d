#pragma once
// The desktop window through SDL2. The mouse acts as finger 0.
#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class DrawList;
class Surface;
struct Color;

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Open(const std::string& title, int width, int height, std::string* error);
  void Close();
  // Handles window events; returns false once the user asked to quit.
  bool Pump(bool& focusChanged, bool& hasFocus);
  void Present(float r, float g, float b);
  // Clears to `background`, draws the list in its sorted order and presents.
  // With `readback`, the drawn picture is copied into it before presenting.
  void DrawFrame(const DrawList& list, const Color& background, Surface* readback = nullptr);
  // Every event Pump sees is also handed here (input reads touches and keys).
  void SetEventHook(std::function<void(const SDL_Event&)> hook) { hook_ = std::move(hook); }
  void ToggleFullscreen();
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const;
  int height() const;
  // Size in pixels of the picture (larger than width() x height() on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool fullscreen_ = false;
  std::function<void(const SDL_Event&)> hook_;
};

}  // namespace engine
