/*
 * Runs the master-server session as a state machine driven by Tick. The reconnect timer starts an
 * attempt, the transport's connect event sends the client version, the server's join answer
 * approves the connection, and only then does a login go out. The transport's router hands
 * messages to the OnMessage handlers by type; these update the shared static state and call
 * whichever Screens entries are filled. Connection, login and account state is static and outlives
 * an instance, while the timers belong to the instance. Init creates the transport and registers
 * the handlers, so it must run before Connect.
 */
#include "online/Network.h"

#include <SDL.h>

#include <charconv>
#include <cmath>

#include "core/app/Game.h"
#include "core/app/GameMode.h"
#include "core/util/Log.h"
#include "core/app/SO_App.h"
#include "core/web/WebRequest.h"
#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/locale/Localization.h"
#include "online/GoogleSignInState.h"
#include "online/MGoogle.h"
#include "online/services/ISignInService.h"

TUMBLER_COMPONENT(Network);

using namespace Net::Master;

namespace {

// Counted down in unscaled time, so a paused or slowed time scale does not hold up reconnecting.
constexpr float kReconnectDelay = 3;
constexpr float kSlowTickInterval = 0.5f;
constexpr float kInternetCheckInterval = 30;
// Kept below the check interval, so a check that times out is over before the next one starts.
constexpr double kInternetCheckTimeout = 10;

std::string L(const std::string& key) { return engine::Localization::Get(key); }

// Every run of a world starts from the start values.
const bool kResetHook = [] {
  // Statics survive the world that set them; without this a new run would begin with the previous
  // run's account and connection state.
  engine::World::OnReset([] {
    Network::inst = nullptr;
    Network::gameTransport.reset();
    Network::networkStatusText.clear();
    Network::isConnected = false;
    Network::internetIsAvailable = false;
    Network::connectionIsApproved = false;
    Network::joinResponse = SM_JoinResponse::Enum::None;
    Network::accountID = 0;
    Network::username.reset();
    Network::userRole = ::UserRole::None;
    // Goes through the setter for its lock, because the code is written from another thread.
    Network::SetGoogleServerAuthCode("");
    Network::isSignedInWithGoogle = false;
    Network::isSigningInWithGoogle = false;
  });
  return true;
}();

}  // namespace

// The function-local static is built on first use, so code that fills it during static
// initialisation works whatever the order of the source files.
Network::Screens& Network::screens() {
  static Screens s;
  return s;
}

void Network::Describe(engine::Fields<Network> f) {
  f("productionServerIP", &Network::productionServerIP)("localServerIP", &Network::localServerIP)(
      "serverAddress", &Network::serverAddress)("internetCheckURL", &Network::internetCheckURL);
}

// A newer instance may already have replaced this one in inst, and its pointer must survive.
Network::~Network() {
  if (inst == this) inst = nullptr;
}

// Only the current instance may drop the shared transport; an instance that has been replaced
// would otherwise close its successor's connection.
void Network::OnDestroy() {
  if (inst != this) return;
  if (gameTransport) {
    gameTransport->Stop();
    gameTransport.reset();
  }
  inst = nullptr;
}

void Network::Init() {
  inst = this;
  // An address already set on the component is kept; the application option only fills an empty
  // one.
  if (serverAddress.empty())
    if (auto* app = engine::Application::current()) serverAddress = app->options().server;
  gameTransport = std::make_unique<Transport>();
  gameTransport->Init();
  // A dead server shows as offline within seconds, not ENet's half minute.
  gameTransport->SetPeerTimeout(0, 2000, 6000);
  // The handlers below capture this as a raw pointer, so the transport must not deliver events
  // after the instance is gone. OnDestroy drops the transport for that reason.
  auto& router = *gameTransport->router;
  router.Register<SM_JoinResponse>([this](uint32_t p, const SM_JoinResponse& m) { OnMessage_ClientInfoResponse(p, m); });
  router.Register<SM_ServerInfo>([this](uint32_t p, const SM_ServerInfo& m) { OnMessage_ServerInfo(p, m); });
  router.Register<SM_ChatMessage>([this](uint32_t p, const SM_ChatMessage& m) { OnMessage_ChatMessage(p, m); });
  router.Register<SM_LoginResult>([this](uint32_t p, const SM_LoginResult& m) { OnMessage_LoginResult(p, m); });
  router.Register<SM_LoginInfo>([this](uint32_t p, const SM_LoginInfo& m) { OnMessage_LoginInfo(p, m); });
  router.Register<SM_SetUsernameResult>(
      [this](uint32_t p, const SM_SetUsernameResult& m) { OnMessage_SetUsernameResult(p, m); });
  connectToken_ = gameTransport->OnPeerConnect.Subscribe([this](const NetPeer& p) { GameTransport_OnPeerConnect(p); });
  disconnectToken_ =
      gameTransport->OnPeerDisconnect.Subscribe([this](const NetPeer& p) { GameTransport_OnPeerDisconnect(p); });
}

void Network::Tick() {
  if (!gameTransport) return;
  gameTransport->Tick();

  // A refused client version ends automatic reconnecting: nothing here clears that joinResponse
  // except the world reset.
  if (!isConnected && !isConnecting && joinResponse != SM_JoinResponse::Enum::SmallClientVersion) {
    reconnectTimer -= engine::Time::unscaledDeltaTime();
    // A started attempt leaves the timer below zero. isConnecting then blocks further attempts
    // until the disconnect handler sets the timer back to 3 s.
    if (reconnectTimer < 0) TryConnect();
  }

  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (isConnecting) {
    // Cycles through 0 to 3 dots at 1.5 steps a second: 2 s into the attempt gives 3.0, so three
    // dots; 3 s gives 4.5, which wraps to 0.5, so none.
    const int dots = static_cast<int>(std::floor(std::fmod((now - connectingTimer) * 1.5, 4.0)));
    // Rebuilds the string only on a change. The length test also notices when other code has
    // replaced the status text.
    if (dots != lastDots_ || networkStatusText.size() != connectingStr.size() + static_cast<size_t>(dots)) {
      lastDots_ = dots;
      // connectingTimer is a float and now a double, so just after the start the difference can
      // round below zero and floor to -1. The clamp turns that into no dots instead of a huge
      // length.
      networkStatusText = connectingStr + std::string(static_cast<size_t>(std::max(dots, 0)), '.');
    }
  }

  if (now > slowTickTimer) {
    // Counted from now, not from the missed deadline, so a long frame causes one slow tick and not
    // a burst.
    slowTickTimer = static_cast<float>(now + kSlowTickInterval);
    SlowTick();
  }

  // The first check runs at the first tick.
  if (firstTick_ || now > internetConnectionCheckTimer) {
    firstTick_ = false;
    internetConnectionCheckTimer = static_cast<float>(now + kInternetCheckInterval);
    // Without an address no check runs and internetIsAvailable keeps its value.
    if (internetCheckURL.empty()) {
      if (!warnedNoCheckURL_) Log::Warning("Network: no internet check address is set");
      warnedNoCheckURL_ = true;
    } else if (gameObject() && engine::World::current()) {
      // The callback captures nothing and writes only static state, so it does not depend on this
      // instance.
      StartCoroutine(checkInternetConnection([](bool available) { internetIsAvailable = available; }));
    }
  }
}

// Keeps the transport object, unlike OnDestroy, so later sends and ticks still find one.
void Network::Stop() {
  if (gameTransport) gameTransport->Stop();
}

void Network::SlowTick() {
  // The access code is stored by another thread with no event to this class, so it is polled here.
  TrySignInWithGoogle();
  // A games sign-in that failed leaves the player a guest rather than signed out.
  if (isConnected && connectionIsApproved && pendingLogin_ == PendingLogin::None && !guestLoginSent_ &&
      !isSigningInWithGoogle && ISignInService::Current().SignsInToServer() &&
      MGoogle::signInState.load() == GoogleSignInState::Failed)
    SendLoginAsGuest();
}

// "host" gives port 26000 and "host:27000" gives 27000, while "host:", "host:0", "host:12ab" and
// "host:70000" give nothing.
std::optional<Network::Endpoint> Network::ParseAddress(const std::string& text) {
  if (text.empty()) return std::nullopt;
  Endpoint endpoint;
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    endpoint.host = text;
  } else {
    endpoint.host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first non-digit, so the end test is what refuses "12ab". The range
    // is tested before the cast below, which would turn 70000 into 4464.
    if (ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
      return std::nullopt;
    endpoint.port = static_cast<uint16_t>(port);
  }
  // The split is at the last colon, so a host that still contains one, such as a bare IPv6
  // address, is refused here.
  if (endpoint.host.empty() || endpoint.host.find_first_of(" \t\r\n:/") != std::string::npos) return std::nullopt;
  return endpoint;
}

// Order of precedence: serverAddress, then this component's local or production field, then the
// matching field of the configuration.
std::optional<Network::Endpoint> Network::ServerEndpoint() const {
  std::string address = serverAddress;
  if (address.empty()) {
    // The app configuration chooses, and fills in what the component leaves empty.
    const SO_App* config = SO_App::inst();
    // With no configuration the production server is chosen.
    const bool local = config && config->serverType == ServerType::Local;
    address = local ? localServerIP : productionServerIP;
    if (address.empty() && config) address = local ? config->localServerAddress : config->productionServerAddress;
  }
  return ParseAddress(address);
}

void Network::TryConnect() {
  if (isConnecting) return;
  const auto endpoint = ServerEndpoint();
  if (!endpoint) {
    // Nothing to try until the configuration changes; say so once.
    if (!warnedNoAddress_) Log::Error("Network: no usable master server address is configured");
    warnedNoAddress_ = true;
    // Rearmed so the settings are read again in 3 s, in case an address has appeared.
    reconnectTimer = kReconnectDelay;
    return;
  }
  connectionIsApproved = false;
  isConnecting = true;
  connectingTimer = engine::Time::realtimeSinceStartup();
  // -1 is outside the normal 0 to 3 dots, so the next Tick writes the status text.
  lastDots_ = -1;
  if (connectingStr.empty()) connectingStr = L("connecting_to_server");
  Connect(endpoint->host, endpoint->port);
}

// Has no null check: the transport made by Init must still exist.
void Network::Connect(const std::string& ip, uint16_t port) { gameTransport->StartClient(ip, port); }

void Network::TrySignInWithGoogle() {
  // One login in flight at a time: a result does not say which login it answers.
  if (!isConnected || !connectionIsApproved || isSignedInWithGoogle || isSigningInWithGoogle ||
      pendingLogin_ != PendingLogin::None)
    return;
  // Tests and sends one copy, so a code stored meanwhile by the other thread cannot slip in
  // between.
  const std::string code = GoogleServerAuthCode();
  if (code.empty()) return;
  // Stays set after the answer too, until the connection flags or the world are reset. That keeps
  // SlowTick from sending a refused code again every half second on the same connection.
  isSigningInWithGoogle = true;
  pendingLogin_ = PendingLogin::Games;
  SendLoginWithGoogle(code);
}

void Network::SetGoogleServerAuthCode(const std::string& code) {
  std::lock_guard lock(authCodeMutex_);
  googleServerAuthCode = code;
}

// Returns a copy, because a reference would be read after the lock is released.
std::string Network::GoogleServerAuthCode() {
  std::lock_guard lock(authCodeMutex_);
  return googleServerAuthCode;
}

std::string Network::UsernameForDisplay() { return MFormat::EscapeRichText(username.value_or("")); }

// ---- sends ----

void Network::SendSetUsername(const std::string& name) {
  if (gameTransport) gameTransport->Send(CM_SetUsername{name});
}

// The name is not sent; the message carries only the text.
void Network::SendChatMessage(const std::string& /*username*/, const std::string& message) {
  if (gameTransport) gameTransport->Send(CM_ChatMessage{message});
}

void Network::SendLoginWithGoogle(const std::string& serverAuthCode) {
  if (!gameTransport) return;
  Log::Info("Signing in with the games service");  // the code itself stays out of the log
  gameTransport->Send(CM_LoginWithGoogle{serverAuthCode});
}

void Network::SendLoginAsGuest() {
  if (!gameTransport) return;
  guestLoginSent_ = true;
  // A games login still waiting for its answer keeps its marker, so the next result is credited to
  // it.
  if (pendingLogin_ == PendingLogin::None) pendingLogin_ = PendingLogin::Guest;
  gameTransport->Send(CM_LoginAsGuest{ISignInService::Current().InstallIdentity()});
}

// ---- internet check ----

engine::Routine Network::checkInternetConnection(std::function<void(bool)> callback) {
  // Polled once a frame, so the wait does not hold up the game loop.
  auto request = WebRequest::Get(internetCheckURL, kInternetCheckTimeout);
  while (!request->done()) co_await engine::NextFrame();
  if (callback) callback(request->result().completed);
}

// ---- connection and sign-in ----

void Network::ResetConnectionFlags() {
  // A new connection signs in again.
  pendingLogin_ = PendingLogin::None;
  // The callers test this flag to send at most one guest login per connection; clearing it lets a
  // reconnect log in again.
  guestLoginSent_ = false;
  isSigningInWithGoogle = false;
  // The access code itself is kept, so the next approved connection can sign in with it.
  isSignedInWithGoogle = false;
}

void Network::GameTransport_OnPeerConnect(const NetPeer& peer) {
  isConnected = true;
  isConnecting = false;
  connectionIsApproved = false;
  ResetConnectionFlags();
  networkStatusText = L("connected_to_server");
  Log::Info("GameTransport Connected! (" + peer.ip + ")");
  // The logins wait for connectionIsApproved, which only a successful answer to this message sets.
  gameTransport->Send(CM_JoinInfo{CLIENT_VERSION});
}

// accountID, username and userRole are left alone and hold the last login until a new result
// replaces them.
void Network::GameTransport_OnPeerDisconnect(const NetPeer& /*peer*/) {
  isConnected = false;
  isConnecting = false;
  connectionIsApproved = false;
  ResetConnectionFlags();
  reconnectTimer = kReconnectDelay;
  gameTransport->Stop();
  networkStatusText = "<color=#FF0000>" + L("cant_connect_to_server") + "</color>";
  Log::Info("GameTransport Disconnected!");
}

// Any state but Failed counts as waiting, so a sign-in still under way holds back the guest login.
// SlowTick sends that login if the state turns to Failed later.
bool Network::WaitsForGamesSignIn() {
  return ISignInService::Current().SignsInToServer() && MGoogle::signInState.load() != GoogleSignInState::Failed;
}

void Network::OnMessage_ClientInfoResponse(uint32_t, const SM_JoinResponse& msg) {
  switch (msg.response) {
    case SM_JoinResponse::Enum::Success:
      connectionIsApproved = true;
      if (!WaitsForGamesSignIn() && !guestLoginSent_) SendLoginAsGuest();
      break;
    case SM_JoinResponse::Enum::SmallClientVersion:
      connectionIsApproved = false;
      // Read by Tick, which stops reconnecting: the same client would only be refused again.
      joinResponse = SM_JoinResponse::Enum::SmallClientVersion;
      ShowNotification(L("msg.client_info_response.client_version"), "OK", [] {
        if (auto& open = screens().openURL) {
          open(Game::GOOGLE_PLAY_STORE_URL);
          return;
        }
        Log::Info("Opening the store page " + Game::GOOGLE_PLAY_STORE_URL);
        auto* app = engine::Application::current();
        // Without a window, as in a headless run, the log line is all that happens.
        if (app && app->window()) SDL_OpenURL(Game::GOOGLE_PLAY_STORE_URL.c_str());
      });
      break;
    // The connection stays up but unapproved, so no login follows on it.
    default:
      connectionIsApproved = false;
      ShowNotification(L("msg.unknown_error"), "OK", {});
      break;
  }
}

void Network::OnMessage_LoginResult(uint32_t, const SM_LoginResult& msg) {
  // The result does not name its request, so the marker is read here and cleared before a
  // follow-up guest login can set it anew.
  const PendingLogin answered = pendingLogin_;
  pendingLogin_ = PendingLogin::None;
  if (msg.accountID == -1) {
    const bool authError = msg.message == SM_LoginResult::LoginMessage::GoogleAuthError;
    ShowNotification(L(authError ? "msg.google_auth_error" : "msg.unknown_error"), L("OK"), {});
    // A refused games sign-in leaves the player a guest rather than signed out.
    if (answered == PendingLogin::Games && !guestLoginSent_ && isConnected && connectionIsApproved)
      SendLoginAsGuest();
    return;
  }
  // A guest result leaves this false, so TrySignInWithGoogle can still move the player to the
  // games account once a code arrives.
  if (answered == PendingLogin::Games) isSignedInWithGoogle = true;
  accountID = msg.accountID;
  username = msg.username;
  userRole = static_cast<::UserRole>(msg.role);
  if (auto& setUserId = screens().setAnalyticsUserId) {
    // An exception from the analytics hook must not cut off the rest of the login.
    try {
      setUserId(std::to_string(accountID));
    } catch (const std::exception& e) {
      Log::Error(std::string("Analytics user id not set: ") + e.what());
    } catch (...) {
      Log::Error("Analytics user id not set");
    }
  }
  Log::Info("Login! " + std::to_string(accountID) + " " + username.value_or(""));
  // An account without a name is asked for one; otherwise only the label changes.
  if (!username || username->empty()) {
    if (auto& open = screens().openUsernameWindow) open();
  } else if (auto& refresh = screens().refreshLogedInAsText) {
    refresh();
  }
}

void Network::OnMessage_SetUsernameResult(uint32_t, const SM_SetUsernameResult& msg) {
  if (msg.result == SM_SetUsernameResult::ResultEnum::Success) {
    // Takes the name from the server's answer, not the text the player typed.
    username = msg.username;
    if (auto& refresh = screens().refreshLogedInAsText) refresh();
    if (auto& close = screens().closeUsernameWindow) close();
    return;
  }
  if (auto& handle = screens().handleUsernameResult) handle(msg.result, msg.username.value_or(""));
}

void Network::OnMessage_ServerInfo(uint32_t, const SM_ServerInfo& msg) {
  networkStatusText = engine::Localization::Format("players_online", std::vector<std::string>{std::to_string(msg.online)});
}

MFormat::ChatLine Network::ToChatLine(const ChatMessage& line) {
  MFormat::ChatLine out;
  // Whole seconds, rounded down: 12500 ms becomes 12.
  out.sendTime = line.sendTime.UnixMilliseconds() / 1000;
  out.message = line.message.value_or("");
  out.username = line.username.value_or("");
  const auto role = static_cast<uint8_t>(line.role);
  // A role number above Server becomes None instead of an enum value without a name. This relies
  // on Server being the highest role.
  out.role = role <= static_cast<uint8_t>(::UserRole::Server) ? static_cast<::UserRole>(role) : ::UserRole::None;
  return out;
}

void Network::OnMessage_LoginInfo(uint32_t, const SM_LoginInfo& msg) {
  Log::Info("Login info from the server!");
  // Cleared before the history is added, so a reconnect does not show lines twice. A message
  // without history still empties the chat.
  if (auto& clear = screens().clearChatMessages) clear();
  if (!msg.lastMessages) return;
  for (const auto& line : *msg.lastMessages) {
    const MFormat::ChatLine chat = ToChatLine(line);
    Log::Info("Message: " + chat.username + ": " + chat.message);
    if (auto& add = screens().addChatMessage) add(chat);
  }
}

void Network::OnMessage_ChatMessage(uint32_t, const SM_ChatMessage& msg) {
  Log::Info("Chat message from the server!");
  const GameMode* mode = Game::gameMode();
  // Live lines arriving outside the menu are dropped, not kept for later.
  if (!mode || mode->gameModeType != GameModeType::Menu) return;
  if (auto& add = screens().addChatMessage) add(ToChatLine(msg.message));
}

void Network::ShowNotification(const std::string& text, const std::string& buttonText, std::function<void()> action) {
  if (auto& show = screens().showDefaultNotification) {
    show(text, buttonText, std::move(action));
    return;
  }
  // Without a dialog the action is dropped and never runs.
  Log::Info("Dialog: " + text);
}
