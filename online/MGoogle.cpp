/*
 * Follows the player's sign-in from None through LoggingIn to Success or Failed and tells the
 * subscribers of each step. SetLoginState stores the new state and then raises the event, and a
 * successful sign-in goes on to fetch the access code for Network. The sign-in steps are static,
 * so an answer from the service needs no live MGoogle.
 */
#include "online/MGoogle.h"

#include <memory>

#include "core/util/Log.h"
#include "core/app/VelmorUtilsInstance.h"
#include "engine/World.h"
#include "online/Network.h"

MGoogle::SignInEvent MGoogle::OnGoogleSignInEvent;

namespace {
std::unique_ptr<MGoogle>& Owned() {
  static std::unique_ptr<MGoogle> owned;
  return owned;
}

// The utility bootstrap makes and starts MGoogle; a fresh world starts clean.
const bool kRegistered = [] {
  VelmorUtilsInstance::services().googleInit = [] {
    Owned() = std::make_unique<MGoogle>();
    Owned()->Init();
  };
  engine::World::OnReset([] {
    Owned().reset();
    // Set directly and not through SetLoginState, so a world reset raises no event.
    MGoogle::signInState = GoogleSignInState::None;
  });
  return true;
}();
}  // namespace

int MGoogle::SignInEvent::Subscribe(Handler handler) {
  std::lock_guard lock(mutex_);
  // Tokens start at 1, which leaves 0 free to mean "not subscribed" in logListener_.
  handlers_.emplace_back(++lastToken_, std::move(handler));
  return lastToken_;
}

void MGoogle::SignInEvent::Unsubscribe(int token) {
  std::lock_guard lock(mutex_);
  std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

void MGoogle::SignInEvent::Raise(GoogleSignInState state) const {
  std::vector<std::pair<int, Handler>> copy;
  {
    std::lock_guard lock(mutex_);
    // Handlers run on a copy with the lock released, since one that subscribes or unsubscribes
    // would otherwise block on the mutex. A handler removed during a raise may still get that
    // call.
    copy = handlers_;
  }
  for (const auto& entry : copy) entry.second(state);
}

void MGoogle::SignInEvent::Clear() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
}

size_t MGoogle::SignInEvent::Count() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

MGoogle::MGoogle() { inst = this; }

MGoogle::~MGoogle() {
  if (logListener_) OnGoogleSignInEvent.Unsubscribe(logListener_);
  // When googleInit runs again, the new object sets inst before the old one is destroyed; the
  // check keeps the old one from clearing it.
  if (inst == this) inst = nullptr;
}

void MGoogle::Init() {
  // Subscribed before the first state change, so None and LoggingIn are logged too.
  if (!logListener_)
    logListener_ = OnGoogleSignInEvent.Subscribe([](GoogleSignInState) {
      Log::Info(std::string("GoogleSignInState: ") + GoogleSignInStateName(signInState.load()));
    });
  SetLoginState(GoogleSignInState::None);
  SignInAutomatically();
}

void MGoogle::SetLoginState(GoogleSignInState state) {
  // Stored before the raise because the log listener reads signInState and not its argument.
  signInState = state;
  OnGoogleSignInEvent.Raise(state);
}

void MGoogle::SignInAutomatically() {
  SetLoginState(GoogleSignInState::LoggingIn);
  ISignInService::Current().Authenticate(&MGoogle::ProcessAuthentication);
}

void MGoogle::ProcessAuthentication(SignInStatus status) {
  if (status != SignInStatus::Success) {
    SetLoginState(GoogleSignInState::Failed);
    return;
  }
  SetLoginState(GoogleSignInState::Success);
  ISignInService::Current().RequestServerSideAccess(
      false, [](const std::string& code) { Network::SetGoogleServerAuthCode(code); });
}
