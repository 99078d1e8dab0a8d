#include "ui/popups/URIOpener.h"

#include <SDL2/SDL.h>

#include "core/util/Log.h"
#include "engine/Application.h"

void URIOpener::OpenURI(const std::string& url) {
  auto* app = engine::Application::current();
  if (!app || app->options().headless) {
    Log::Info("Open URL: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) Log::Error(std::string("Can't open ") + url + ": " + SDL_GetError());
}
