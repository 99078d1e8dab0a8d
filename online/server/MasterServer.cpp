/*
 * Runs the master server from one loop: Tick pumps the transport, which calls back into the
 * handlers here. Admit filters incoming messages by session, size and rate. Per-client state sits
 * in sessions_, created on connect and erased on disconnect, and handlers reach it through Find,
 * which hides kicked clients. A client must join before it can log in, log in before it can take a
 * name, and have a name before it can chat. Chat goes to history_ for newcomers and to
 * unsavedChat_ for the store, so Stop flushes before closing the store.
 */
#include "online/server/MasterServer.h"

#include <algorithm>
#include <chrono>

#include "core/util/Log.h"
#include "online/transport/NetworkUtils.h"
#include "online/transport/Utf.h"

using namespace Net::Master;

namespace {

// Applies to the bare identity, before the "guest:" or "signin:" prefix is added.
constexpr size_t kMaxIdentityBytes = 128;

// Also true for empty text. Only these four ASCII characters count as blank.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

MasterServer::MasterServer(MasterServerOptions options) : options_(std::move(options)) {
  // Init comes first because the router is dereferenced just below. The callbacks capture this, so
  // the server has to stay at one address.
  transport_.Init();
  transport_.useChecksumConnectionApproval = true;
  auto& router = *transport_.router;
  router.Register<CM_JoinInfo>([this](uint32_t p, const CM_JoinInfo& m) { OnJoinInfo(p, m); });
  router.Register<CM_LoginAsGuest>([this](uint32_t p, const CM_LoginAsGuest& m) { OnLoginAsGuest(p, m); });
  router.Register<CM_LoginWithGoogle>([this](uint32_t p, const CM_LoginWithGoogle& m) { OnLoginWithGoogle(p, m); });
  router.Register<CM_SetUsername>([this](uint32_t p, const CM_SetUsername& m) { OnSetUsername(p, m); });
  router.Register<CM_ChatMessage>([this](uint32_t p, const CM_ChatMessage& m) { OnChatMessage(p, m); });
  router.Register<CM_Register>([this](uint32_t p, const CM_Register& m) { OnRegister(p, m); });

  transport_.OnPeerConnect.Subscribe([this](const NetPeer& peer) {
    Session session;
    session.peer = peer;
    // A new client starts with a full budget, so it can use its whole burst at once.
    session.tokens = options_.messageBurst;
    session.lastRefill = Now();
    sessions_[peer.id] = session;
  });
  transport_.OnPeerDisconnect.Subscribe([this](const NetPeer& peer) {
    // Erase before counting, so the leaver is no longer included. For a client removed through
    // Kick the count was already sent, and BroadcastOnline finds no change.
    sessions_.erase(peer.id);
    BroadcastOnline();
  });
  transport_.SetReceiveFilter([this](uint32_t peer, size_t size) { return Admit(peer, size); });
}

MasterServer::~MasterServer() { Stop(); }

bool MasterServer::Start() {
  // The store and the chat history are ready before the port opens, so the first login already
  // gets the old lines.
  if (const auto error = store_.Open(options_.stateFile)) {
    Log::Error(*error);
    return false;
  }
  for (auto& line : store_.RecentChat(options_.chatHistory)) history_.push_back(std::move(line));
  // ENet's own cap is a backstop well above ours, so an oversized message
  // reaches Admit and its sender is told, instead of silently stalling.
  transport_.SetMaximumPacketSize(std::max<size_t>(options_.maxMessageBytes * 4, 64 * 1024));
  // With the default limit of 4096 bytes both floors win: 16384 is raised to 65536 for a packet,
  // and 65536 to 262144 for waiting data.
  transport_.SetMaximumWaitingData(std::max<size_t>(options_.maxMessageBytes * 16, 256 * 1024));
  if (!transport_.StartServer(options_.port, options_.maxClients, options_.bindAddress)) {
    store_.Close();
    return false;
  }
  // No real count is -1, so the first count after a start is sent whatever it is.
  lastOnline_ = -1;
  lastChatSave_ = Now();
  Log::Info(fmt::format("Master server listening on port {0}", transport_.Port()));
  return true;
}

void MasterServer::Tick() {
  transport_.Tick();
  // Runs after the transport, so a line received in this Tick can be saved at once if the last
  // save was a second or more ago.
  if (!unsavedChat_.empty() && Now() - lastChatSave_ >= 1.0) FlushChat();
}

void MasterServer::FlushChat() {
  // Stamped before the attempt, so after a failed write Tick waits a second instead of trying
  // again on each round.
  lastChatSave_ = Now();
  if (unsavedChat_.empty()) return;
  if (store_.AddChatLines(unsavedChat_, options_.chatHistory)) {
    unsavedChat_.clear();
    return;
  }
  Log::Error("Chat lines could not be saved");  // kept for the next try
}

// The constructor already initialises the transport, so there can be something to stop even if
// Start failed or was not called. The order matters: the transport stops first so no new chat
// comes in, then the pending lines are written, and the store closes last.
void MasterServer::Stop() {
  if (!transport_.didInit() && !store_.IsOpen()) return;
  if (transport_.didInit()) transport_.Stop();
  FlushChat();
  sessions_.clear();
  history_.clear();
  store_.Close();
}

// The flag is read once a round, so a wait in progress ends first. Returning does not shut the
// server down; that is left to Stop or the destructor.
void MasterServer::Run(const std::atomic<bool>& stop) {
  while (!stop.load()) {
    Tick();
    transport_.WaitForTraffic(50);
  }
}

double MasterServer::Now() const {
  if (options_.clock) return options_.clock();
  // A steady clock does not jump when the system time is changed, which would distort the message
  // budget and the save interval.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A kicked client keeps its session until the disconnect event, so it has to be left out here.
int MasterServer::OnlineCount() const {
  return static_cast<int>(
      std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s.second.joined && !s.second.kicked; }));
}

bool MasterServer::IsValidUsername(std::string_view name) {
  // Length is counted in bytes with both ends included: 4 and 30 pass, 3 and 31 do not.
  return name.size() >= 4 && name.size() <= 30 && NetworkUtils::ContainsOnlyAllowedCharacters(name);
}

// Null for an unknown or kicked peer, so messages still arriving from a kicked client are ignored.
// The pointer holds until that session is erased; adding other sessions does not move it.
MasterServer::Session* MasterServer::Find(uint32_t peerId) {
  const auto it = sessions_.find(peerId);
  if (it == sessions_.end() || it->second.kicked) return nullptr;
  return &it->second;
}

bool MasterServer::Admit(uint32_t peerId, size_t size) {
  Session* session = Find(peerId);
  if (!session) return false;
  if (size > options_.maxMessageBytes) {
    Kick(*session, kReasonOversized, fmt::format("message of {0} bytes", size));
    return false;
  }
  // Token bucket: time since the last message refills it, up to the burst. With the defaults of 20
  // a second and a burst of 40, 40 messages at one instant empty it and the 41st disconnects the
  // client; a pause of 0.5 seconds would have earned 10 more.
  const double now = Now();
  session->tokens =
      std::min(options_.messageBurst, session->tokens + (now - session->lastRefill) * options_.messagesPerSecond);
  session->lastRefill = now;
  if (session->tokens < 1) {
    Kick(*session, kReasonFlooding, "flooding");
    return false;
  }
  session->tokens -= 1;
  return true;
}

void MasterServer::Kick(Session& session, uint32_t reason, std::string_view why) {
  Log::Info(fmt::format("Disconnecting client {0}: {1}", session.peer.id, why));
  const bool wasOnline = session.joined;
  // Set before the broadcast, so the client is neither counted nor sent the new count.
  session.kicked = true;
  // Drops what is still queued for it: a flooder gets nothing more.
  transport_.DisconnectPeer(session.peer.id, reason, false);
  if (wasOnline) BroadcastOnline();
}

void MasterServer::BroadcastOnline() {
  const int online = OnlineCount();
  // Leaves and joins that cancel out between two calls cause no traffic.
  if (online == lastOnline_) return;
  lastOnline_ = online;
  transport_.Broadcast(SM_ServerInfo{online}, [this](uint32_t id) { return Find(id) && Find(id)->joined; });
}

void MasterServer::OnJoinInfo(uint32_t peer, const CM_JoinInfo& msg) {
  Session* session = Find(peer);
  if (!session) return;
  if (msg.clientVersion < options_.minimumClientVersion) {
    Log::Info(fmt::format("Client {0} refused: version {1} is below {2}", peer, msg.clientVersion,
                          options_.minimumClientVersion));
    transport_.Send(peer, SM_JoinResponse{SM_JoinResponse::Enum::SmallClientVersion});
    // Further messages from this client are now ignored. The disconnect passes true, where Kick
    // passes false to drop the queue, so the refusal queued above can still go out.
    session->kicked = true;
    transport_.DisconnectPeer(peer, kReasonClientVersion, true);
    return;
  }
  transport_.Send(peer, SM_JoinResponse{SM_JoinResponse::Enum::Success});
  // A repeated join is answered with Success again but changes nothing else.
  if (session->joined) return;  // it knows the count already
  session->joined = true;
  Log::Info(fmt::format("Client {0} joined with version {1}", peer, msg.clientVersion));
  const int before = lastOnline_;
  BroadcastOnline();
  // Everyone was told when the count changed; otherwise tell the newcomer.
  if (before == lastOnline_) transport_.Send(peer, SM_ServerInfo{OnlineCount()});
}

// Shared end of both login paths. Without an account the client gets id -1 and the given failure,
// and the session keeps whatever login it had. With one, the result goes out before the chat
// history. A new account has no user name yet, so the client must set one before chatting.
void MasterServer::CompleteLogin(Session& session, const std::optional<MasterServerStore::Account>& account,
                                 SM_LoginResult::LoginMessage failure) {
  if (!account) {
    transport_.Send(session.peer.id, SM_LoginResult{-1, std::nullopt, UserRole::None, failure});
    return;
  }
  session.accountId = account->id;
  session.username = account->username;
  session.role = account->role;
  Log::Info(fmt::format("Client {0} logged in to account {1}", session.peer.id, account->id));
  transport_.Send(session.peer.id,
                  SM_LoginResult{account->id, account->username, account->role, SM_LoginResult::LoginMessage::None});
  transport_.Send(session.peer.id, SM_LoginInfo{std::vector<ChatMessage>(history_.begin(), history_.end())});
}

void MasterServer::OnLoginAsGuest(uint32_t peer, const CM_LoginAsGuest& msg) {
  Session* session = Find(peer);
  if (!session || !session->joined) return;
  const std::string_view guid = msg.deviceGUID ? std::string_view(*msg.deviceGUID) : std::string_view();
  // An unusable identity must not reach the store, where all clients sending the same blank text
  // would share one account.
  if (guid.empty() || guid.size() > kMaxIdentityBytes || IsBlank(guid)) {
    Log::Info(fmt::format("Client {0} sent an unusable device identity", peer));
    CompleteLogin(*session, std::nullopt, SM_LoginResult::LoginMessage::None);
    return;
  }
  // The prefix keeps the two kinds of login apart: a guest sending "abc" becomes "guest:abc" and
  // cannot match "signin:abc".
  CompleteLogin(*session, store_.AccountFor("guest:" + std::string(guid)), SM_LoginResult::LoginMessage::None);
}

void MasterServer::OnLoginWithGoogle(uint32_t peer, const CM_LoginWithGoogle& msg) {
  Session* session = Find(peer);
  if (!session || !session->joined) return;
  // The code is a credential: it is never written to the log.
  std::optional<std::string> identity;
  // With no verifier or no code, identity stays empty and the login is refused below.
  if (options_.verifySignInCode && msg.serverAuthCode && !msg.serverAuthCode->empty())
    identity = options_.verifySignInCode(*msg.serverAuthCode);
  if (!identity || identity->empty() || identity->size() > kMaxIdentityBytes) {
    Log::Info(fmt::format("Client {0}: sign-in code refused", peer));
    CompleteLogin(*session, std::nullopt, SM_LoginResult::LoginMessage::GoogleAuthError);
    return;
  }
  // GoogleAuthError is also what the client sees if the code was good but the store gave no
  // account.
  CompleteLogin(*session, store_.AccountFor("signin:" + *identity), SM_LoginResult::LoginMessage::GoogleAuthError);
}

void MasterServer::OnSetUsername(uint32_t peer, const CM_SetUsername& msg) {
  using Result = SM_SetUsernameResult::ResultEnum;
  Session* session = Find(peer);
  if (!session) return;
  const std::string name = msg.username.value_or("");
  auto reply = [&](Result result) { transport_.Send(peer, SM_SetUsernameResult{name, result}); };
  // A missing name has become "" and fails the length check. None answers this case as well as a
  // store failure.
  if (session->accountId < 0 || !IsValidUsername(name)) {
    reply(Result::None);
    return;
  }
  // The store decides whether the name is free. The session copy changes only on success, so chat
  // uses the new name straight away.
  switch (store_.SetUsername(session->accountId, name)) {
    case MasterServerStore::NameResult::Success:
      session->username = name;
      Log::Info(fmt::format("Account {0} is now called {1}", session->accountId, name));
      reply(Result::Success);
      return;
    case MasterServerStore::NameResult::Taken:
      reply(Result::UsernameAlreadyTaken);
      return;
    case MasterServerStore::NameResult::AlreadyHasName:
      reply(Result::AccountAlreadyHasUsername);
      return;
    case MasterServerStore::NameResult::Failed:
      reply(Result::None);
      return;
  }
}

void MasterServer::OnChatMessage(uint32_t peer, const CM_ChatMessage& msg) {
  Session* session = Find(peer);
  if (!session) return;
  // Refused chat is only logged; the sender gets no reply.
  if (session->accountId < 0 || !session->username || session->username->empty()) {
    Log::Info(fmt::format("Client {0}: chat without a user name ignored", peer));
    return;
  }
  const std::string text = msg.message.value_or("");
  // Length is in UTF-16 units, so a character outside the basic plane counts as two: 128 such
  // emoji fill the default limit of 256.
  if (text.empty() || IsBlank(text) || Net::Utf::Utf16Length(text) > options_.maxChatLength) {
    Log::Info(fmt::format("Client {0}: chat line refused", peer));
    return;
  }
  // Time, name and role come from the server's side, so a client supplies nothing but the text.
  ChatMessage line{Net::NetDateTime::UtcNow(), text, session->username, session->role};
  unsavedChat_.push_back(line);
  // Older lines would be trimmed from the file right after being written.
  if (unsavedChat_.size() > options_.chatHistory) unsavedChat_.pop_front();
  history_.push_back(line);
  while (history_.size() > options_.chatHistory) history_.pop_front();
  // Goes to every logged-in client, the sender included, even those without a user name.
  transport_.Broadcast(SM_ChatMessage{line}, [this](uint32_t id) {
    const Session* s = Find(id);
    return s && s->accountId >= 0;
  });
}

// The message gets a log line and no reply.
void MasterServer::OnRegister(uint32_t peer, const CM_Register&) {
  // Accounts come from logins; the credentials in the message are not kept.
  Log::Info(fmt::format("Client {0}: registration is not offered", peer));
}
