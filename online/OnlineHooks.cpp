// Wires the online client to the rest of the game: the network library for
// the start-up chain, the dialog window, the menu's popups and the link opener.
#include "core/seams/GameHooks.h"
#include "core/util/Log.h"
#include "online/Network.h"
#include "online/transport/ENetLibrary.h"
#include "online/transport/NetworkUtils.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/menu/MainMenuCanvas.h"
#include "ui/popups/URIOpener.h"
#include "ui/seams/IOnlineClient.h"

namespace {
// The menu's view of the client: its shared state and its sends.
class MenuOnlineClient : public IOnlineClient {
 public:
  std::string StatusText() const override { return Network::networkStatusText; }
  bool IsConnected() const override { return Network::isConnected; }
  std::optional<std::string> Username() const override { return Network::username; }
  int32_t AccountID() const override { return Network::accountID; }
  UserRole Role() const override { return Network::userRole; }
  void SendSetUsername(const std::string& username) override { Network::SendSetUsername(username); }
  void SendChatMessage(const std::string& username, const std::string& text) override {
    Network::SendChatMessage(username, text);
  }
  bool IsAllowedChar(uint32_t ch) const override { return ch < 128 && NetworkUtils::IsAllowedChar(static_cast<char>(ch)); }
};

// The name popups exist only in the menu scene; a login in a level finds none.
EnterUsernameWindow* NameWindow() {
  MainMenuCanvas* m = MainMenuCanvas::inst;
  return m ? m->enterUsernameWindow.get() : nullptr;
}
AccountUI* Account() {
  MainMenuCanvas* m = MainMenuCanvas::inst;
  return m ? m->accountUI.get() : nullptr;
}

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
  screens.openUsernameWindow = [] {
    if (auto* w = NameWindow()) w->Show(true);
  };
  screens.closeUsernameWindow = [] {
    if (auto* w = NameWindow()) w->Show(false);
  };
  screens.handleUsernameResult = [](Net::Master::SM_SetUsernameResult::ResultEnum result, const std::string& name) {
    if (auto* w = NameWindow()) w->HandleResult(static_cast<int>(result), name);
  };
  screens.refreshLogedInAsText = [] {
    if (auto* a = Account()) a->RefreshLogedInAsText();
  };
  screens.clearChatMessages = [] { MainMenuCanvas::ClearChatMessages(); };
  screens.addChatMessage = [](const MFormat::ChatLine& line) {
    // The history outlives the menu; only a menu on screen redraws.
    if (MainMenuCanvas* m = MainMenuCanvas::inst) {
      m->AddChatMessage(line);
    } else {
      MainMenuCanvas::AppendChatMessage(line);
    }
  };
  static MenuOnlineClient client;
  IOnlineClient::Register(&client);
  return true;
}();
}  // namespace
