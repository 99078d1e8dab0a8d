// Wires the online client to the rest of the game: the network library for
// the start-up chain, the dialog window and the platform's link opener.
#include "core/seams/GameHooks.h"
#include "core/util/Log.h"
#include "online/Network.h"
#include "online/transport/ENetLibrary.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/URIOpener.h"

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
  screens.openURL = [](const std::string& url) { URIOpener::OpenURI(url); };
  return true;
}();
}  // namespace
