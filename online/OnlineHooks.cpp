// Wires the online client to the rest of the game: the network library for
// the start-up chain, the dialog window and the platform's link opener.
#include <SDL2/SDL.h>

#include "core/seams/GameHooks.h"
#include "core/util/Log.h"
#include "engine/Application.h"
#include "online/Network.h"
#include "online/transport/ENetLibrary.h"
#include "ui/dialog/DialogWindow.h"

namespace {
const bool registered = [] {
  GameHooks::initializeNetworkLibrary = [] { return ENetLibrary::Initialize(); };
  GameHooks::deinitializeNetworkLibrary = [] { ENetLibrary::Deinitialize(); };
  auto& screens = Network::screens();
  screens.showDefaultNotification = [](const std::string& text, const std::string& buttonText,
                                       std::function<void()> action) {
    if (DialogWindow::instance) {
      DialogWindow::instance->ShowDefaultNotification(text, buttonText, std::move(action));
    } else {
      Log::Info("Dialog: " + text);
    }
  };
  screens.openURL = [](const std::string& url) {
    auto* app = engine::Application::current();
    if (!app || app->options().headless) {
      Log::Info("Open URL: " + url);
      return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error(std::string("Can't open ") + url + ": " + SDL_GetError());
  };
  return true;
}();
}  // namespace
