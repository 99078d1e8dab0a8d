#pragma once
// The platform's games sign-in service as the game uses it: a silent sign-in
// of the player, then a server-side access code the master server can check.
// Results may arrive on any thread; callers only store them.
#include <functional>
#include <memory>
#include <string>

enum class SignInStatus { Success = 0, Canceled = 1, NetworkError = 2, InternalError = 3, NotConfigured = 4 };

class ISignInService {
 public:
  virtual ~ISignInService() = default;

  // A random identity of this installation, made once and kept: the guest
  // credential. Main thread only.
  virtual std::string InstallIdentity() = 0;
  // Whether players sign in to the master server through this service (with
  // the access code) rather than as guests.
  virtual bool SignsInToServer() const = 0;
  // Signs the player in without showing anything; done(status) later.
  virtual void Authenticate(std::function<void(SignInStatus)> done) = 0;
  // After a successful sign-in: done(code), an empty code when none can be had.
  // The code is a credential: never log or show it.
  virtual void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string& code)> done) = 0;

  // The service in use; our local one until another is set.
  static ISignInService& Current();
  // Replaces the service (tests, other platforms); null restores the local one.
  static void SetCurrent(std::unique_ptr<ISignInService> service);
};
