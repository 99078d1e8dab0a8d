#pragma once
// Our stand-in for the games sign-in service. The install identity is 128
// random bits made on first use and kept in the settings store. Sign-in
// succeeds only when an access code is configured (TUMBLER_SIGNIN_CODE, or
// the options a test passes); results come from a worker thread, like a
// platform service's.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/services/ISignInService.h"
#include "online/services/ServiceWorkers.h"

class LocalSignInService : public ISignInService {
 public:
  struct Options {
    // The server-side access code handed out after a sign-in; none means the
    // service is not configured and every sign-in fails with NotConfigured.
    std::optional<std::string> accessCode;
    // What a sign-in reports when a code is configured.
    SignInStatus authenticationResult = SignInStatus::Success;
  };

  static constexpr const char* kIdentityKey = "install_identity";

  explicit LocalSignInService(Options options);
  ~LocalSignInService() override;

  static Options OptionsFromEnvironment();

  std::string InstallIdentity() override;
  bool SignsInToServer() const override { return options_.accessCode.has_value(); }
  void Authenticate(std::function<void(SignInStatus)> done) override;
  void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string& code)> done) override;

  // Waits for every callback started so far (tests, shutdown).
  void Drain();

  static bool IsValidIdentity(const std::string& identity);

 private:
  void Later(std::function<void()> work);

  Options options_;
  ServiceWorkers workers_;
};
