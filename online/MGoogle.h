#pragma once
// Drives the games sign-in service: signs the player in silently at start-up
// and hands the server-side access code to Network. The service's callbacks
// may come from another thread; they only set the state and store the code.
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "online/GoogleSignInState.h"
#include "online/services/ISignInService.h"

class MGoogle {
 public:
  // A listener list safe to raise from any thread.
  class SignInEvent {
   public:
    using Handler = std::function<void(GoogleSignInState)>;
    int Subscribe(Handler handler);
    void Unsubscribe(int token);
    void Raise(GoogleSignInState state) const;
    void Clear();
    size_t Count() const;

   private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
  };

  static inline MGoogle* inst = nullptr;
  static inline std::atomic<GoogleSignInState> signInState{GoogleSignInState::None};
  static SignInEvent OnGoogleSignInEvent;

  MGoogle();
  ~MGoogle();
  MGoogle(const MGoogle&) = delete;
  MGoogle& operator=(const MGoogle&) = delete;

  void Init();
  static void SetLoginState(GoogleSignInState state);
  static void SignInAutomatically();
  static void ProcessAuthentication(SignInStatus status);

 private:
  int logListener_ = 0;
};
