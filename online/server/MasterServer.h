#pragma once
// A small master server speaking the game's master message set: refuses
// clients of another message set, checks the client version, signs players
// in (as guests by their install identity; with a sign-in code when a
// verifier is configured), hands out user names, runs the global chat with
// its history, and keeps everyone told how many players are online.
//
// Bounded: each client gets a message budget (rate and burst) and a size
// limit per message; a client that goes over is disconnected.
//
// Used by tools/master_server and, in-process, by tests and benchmarks.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/messages/MasterMessages.h"
#include "online/server/MasterServerStore.h"
#include "online/transport/ENetTransport.h"

struct MasterServerOptions {
  uint16_t port = 26000;  // 0 picks a free port
  std::string bindAddress;  // empty: every interface
  std::filesystem::path stateFile = "master_server.sqlite";
  int32_t minimumClientVersion = 1;
  size_t maxClients = 256;
  double messagesPerSecond = 20;
  double messageBurst = 40;
  size_t maxMessageBytes = 4096;
  size_t chatHistory = 50;
  size_t maxChatLength = 256;  // UTF-16 units
  // Seconds on a steady clock; empty uses the real one.
  std::function<double()> clock;
  // Turns a sign-in access code into a stable player identity, or nothing
  // when the code is not valid. Without one, every sign-in is refused.
  std::function<std::optional<std::string>(const std::string& code)> verifySignInCode;
};

class MasterServer {
 public:
  // Disconnect reasons sent to clients.
  static constexpr uint32_t kReasonShutdown = 0;
  static constexpr uint32_t kReasonChecksum = 1;
  static constexpr uint32_t kReasonFlooding = 2;
  static constexpr uint32_t kReasonOversized = 3;
  static constexpr uint32_t kReasonClientVersion = 4;

  explicit MasterServer(MasterServerOptions options);
  ~MasterServer();
  MasterServer(const MasterServer&) = delete;
  MasterServer& operator=(const MasterServer&) = delete;

  // Opens the state file and listens; false (logged) when either fails.
  bool Start();
  void Tick();
  void Stop();
  // Ticks until stop is set, waiting on the socket in between.
  void Run(const std::atomic<bool>& stop);

  uint16_t Port() const { return transport_.Port(); }
  int OnlineCount() const;
  ENetTransport<Net::Master::IMasterMessage>& transport() { return transport_; }

  // 4 to 30 characters, each one of NetworkUtils' allowed characters.
  static bool IsValidUsername(std::string_view name);

 private:
  struct Session {
    NetPeer peer;
    bool joined = false;
    bool kicked = false;
    int32_t accountId = -1;
    Net::NetString username;
    Net::Master::UserRole role = Net::Master::UserRole::None;
    double tokens = 0;
    double lastRefill = 0;
  };

  double Now() const;
  bool Admit(uint32_t peerId, size_t size);
  void Kick(Session& session, uint32_t reason, std::string_view why);
  Session* Find(uint32_t peerId);
  void BroadcastOnline();
  void CompleteLogin(Session& session, const std::optional<MasterServerStore::Account>& account,
                     Net::Master::SM_LoginResult::LoginMessage failure);

  void FlushChat();

  void OnJoinInfo(uint32_t peer, const Net::Master::CM_JoinInfo& msg);
  void OnLoginAsGuest(uint32_t peer, const Net::Master::CM_LoginAsGuest& msg);
  void OnLoginWithGoogle(uint32_t peer, const Net::Master::CM_LoginWithGoogle& msg);
  void OnSetUsername(uint32_t peer, const Net::Master::CM_SetUsername& msg);
  void OnChatMessage(uint32_t peer, const Net::Master::CM_ChatMessage& msg);
  void OnRegister(uint32_t peer, const Net::Master::CM_Register& msg);

  MasterServerOptions options_;
  ENetTransport<Net::Master::IMasterMessage> transport_;
  MasterServerStore store_;
  std::unordered_map<uint32_t, Session> sessions_;
  std::deque<Net::Master::ChatMessage> history_;
  // Chat lines not yet in the state file. Written together at most once a
  // second (and on Stop), so chatting does not wait on the disk; a crash
  // loses at most that second of chat, never an account.
  std::deque<Net::Master::ChatMessage> unsavedChat_;
  double lastChatSave_ = 0;
  int lastOnline_ = -1;
};
