#pragma once
// The desktop window through SDL2. The mouse acts as finger 0.
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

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
  void ToggleFullscreen();
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const;
  int height() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace engine
