#pragma once
// The game's master-server client: keeps a connection up (first attempt 1 s
// of real time after start, 3 s after every disconnect), announces the client
// version, signs in (as a guest with the install identity, or with the games
// sign-in service's access code), and serves the main menu: players online,
// the global chat, the user name and the account's role. One per process;
// Game calls Init, Tick every frame and Stop.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/seams/IGameSystem.h"
#include "core/util/MFormat.h"
#include "core/app/UserRole.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "online/messages/MasterMessages.h"
#include "online/transport/ENetTransport.h"

class Network : public engine::Component, public IGameSystem {
 public:
  using Transport = ENetTransport<Net::Master::IMasterMessage>;

  // Screens and services the client drives. The menu, dialog and analytics
  // plug in here; empty entries are skipped (the dialog and the store page
  // fall back to a log line).
  struct Screens {
    std::function<void(const std::string& text, const std::string& buttonText, std::function<void()> action)>
        showDefaultNotification;
    std::function<void()> clearChatMessages;
    // Lines carry the raw texts; MFormat::ChatMessage escapes them for rich text.
    std::function<void(const MFormat::ChatLine&)> addChatMessage;
    std::function<void()> openUsernameWindow;
    std::function<void()> closeUsernameWindow;
    std::function<void()> refreshLogedInAsText;
    std::function<void(Net::Master::SM_SetUsernameResult::ResultEnum result, const std::string& username)>
        handleUsernameResult;
    std::function<void(const std::string& userId)> setAnalyticsUserId;
    std::function<void(const std::string& url)> openURL;
  };
  static Screens& screens();

  struct Endpoint {
    std::string host;
    uint16_t port = 26000;
  };
  static constexpr uint16_t kDefaultPort = 26000;

  // ---- shared state ----
  static inline Network* inst = nullptr;
  static constexpr int32_t CLIENT_VERSION = 1;
  static inline std::unique_ptr<Transport> gameTransport;
  static inline std::string networkStatusText;
  static inline bool isConnected = false;
  static inline bool internetIsAvailable = false;
  static inline bool connectionIsApproved = false;
  static inline Net::Master::SM_JoinResponse::Enum joinResponse = Net::Master::SM_JoinResponse::Enum::None;
  static inline int32_t accountID = 0;
  static inline std::optional<std::string> username;
  static inline UserRole userRole = UserRole::None;
  // Set from the sign-in service's thread; read through GoogleServerAuthCode().
  static inline std::string googleServerAuthCode;
  static inline bool isSignedInWithGoogle = false;
  static inline bool isSigningInWithGoogle = false;

  // ---- settings (scene or template data) ----
  std::string productionServerIP;  // "host" or "host:port"; empty: SO_App's
  std::string localServerIP;       // used when SO_App's serverType is Local; empty: SO_App's
  // Wins over both when set (the --server option); "host:port".
  std::string serverAddress;
  // A public page fetched every 30 s to tell whether the internet is reachable.
  std::string internetCheckURL;

  // ---- per-instance state ----
  bool isConnecting = false;
  float reconnectTimer = 1;
  std::string connectingStr;
  float connectingTimer = 0;
  float slowTickTimer = 0;
  float internetConnectionCheckTimer = 0;

  ~Network() override;

  void Init() override;
  void Tick() override;
  void Stop() override;
  void OnDestroy() override;

  void TryConnect();
  void TrySignInWithGoogle();
  void SlowTick();
  void Connect(const std::string& ip, uint16_t port);

  static void SendSetUsername(const std::string& username);
  static void SendChatMessage(const std::string& username, const std::string& message);
  static void SendLoginWithGoogle(const std::string& serverAuthCode);
  static void SendLoginAsGuest();

  engine::Routine checkInternetConnection(std::function<void(bool)> callback);

  static void SetGoogleServerAuthCode(const std::string& code);
  static std::string GoogleServerAuthCode();
  // The account's user name made safe for rich text (empty when none).
  static std::string UsernameForDisplay();

  // "host" or "host:port" (port 1 to 65535); nothing for anything else.
  static std::optional<Endpoint> ParseAddress(const std::string& text);
  // The server this client connects to, as the settings choose it.
  std::optional<Endpoint> ServerEndpoint() const;

  static void Describe(engine::Fields<Network> f);

 private:
  enum class PendingLogin { None, Guest, Games };

  void GameTransport_OnPeerConnect(const NetPeer& peer);
  void GameTransport_OnPeerDisconnect(const NetPeer& peer);
  void OnMessage_ClientInfoResponse(uint32_t peer, const Net::Master::SM_JoinResponse& msg);
  void OnMessage_ServerInfo(uint32_t peer, const Net::Master::SM_ServerInfo& msg);
  void OnMessage_ChatMessage(uint32_t peer, const Net::Master::SM_ChatMessage& msg);
  void OnMessage_LoginResult(uint32_t peer, const Net::Master::SM_LoginResult& msg);
  void OnMessage_LoginInfo(uint32_t peer, const Net::Master::SM_LoginInfo& msg);
  void OnMessage_SetUsernameResult(uint32_t peer, const Net::Master::SM_SetUsernameResult& msg);

  static void ShowNotification(const std::string& text, const std::string& buttonText, std::function<void()> action);
  static MFormat::ChatLine ToChatLine(const Net::Master::ChatMessage& line);
  // Whether the login on this connection is left to the games sign-in.
  static bool WaitsForGamesSignIn();
  void ResetConnectionFlags();

  static inline std::mutex authCodeMutex_;
  static inline PendingLogin pendingLogin_ = PendingLogin::None;
  static inline bool guestLoginSent_ = false;
  int connectToken_ = 0;
  int disconnectToken_ = 0;
  int lastDots_ = -1;
  bool firstTick_ = true;
  bool warnedNoAddress_ = false;
  bool warnedNoCheckURL_ = false;
};
