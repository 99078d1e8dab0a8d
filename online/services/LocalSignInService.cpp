/*
 * Gives out the install identity directly and the two sign-in answers through worker threads. Both
 * answers are settled in the calling thread and copied into the work, so the workers read nothing
 * from the service. Callbacks run on a worker and must do their own locking.
 */
#include "online/services/LocalSignInService.h"

#include <cstdlib>
#include <random>

#include "core/util/Log.h"
#include "engine/Settings.h"

LocalSignInService::LocalSignInService(Options options) : options_(std::move(options)) {}

LocalSignInService::~LocalSignInService() { Drain(); }

LocalSignInService::Options LocalSignInService::OptionsFromEnvironment() {
  Options options;
  // A variable that is set but empty counts as no code.
  if (const char* code = std::getenv("TUMBLER_SIGNIN_CODE"); code && *code) options.accessCode = std::string(code);
  return options;
}

bool LocalSignInService::IsValidIdentity(const std::string& identity) {
  if (identity.size() != 32) return false;
  for (char c : identity)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string LocalSignInService::InstallIdentity() {
  std::string identity = engine::Settings::GetString(kIdentityKey);
  if (IsValidIdentity(identity)) return identity;
  if (!identity.empty()) Log::Warning("The stored install identity is malformed; making a new one");
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  identity.clear();
  // Four 32-bit words of eight hex digits each give the 32 characters IsValidIdentity asks for.
  // Digits come lowest first: 0x1234abcd is written as "dcba4321".
  for (int i = 0; i < 4; ++i) {
    uint32_t word = random();
    for (int j = 0; j < 8; ++j, word >>= 4) identity += kHex[word & 0xF];
  }
  if (!engine::Settings::SetString(kIdentityKey, identity))
    Log::Error("The install identity could not be saved; a new one will be made next run");
  return identity;
}

void LocalSignInService::Authenticate(std::function<void(SignInStatus)> done) {
  const SignInStatus status = options_.accessCode ? options_.authenticationResult : SignInStatus::NotConfigured;
  Later([done = std::move(done), status] {
    if (done) done(status);
  });
}

// Without a configured code the callback still runs, with an empty string.
void LocalSignInService::RequestServerSideAccess(bool /*forceRefreshToken*/,
                                                 std::function<void(const std::string&)> done) {
  const std::string code = options_.accessCode.value_or("");
  Later([done = std::move(done), code] {
    if (done) done(code);
  });
}

void LocalSignInService::Later(std::function<void()> work) { workers_.Later(std::move(work)); }

// Must not be called from a callback: the worker would then try to join itself.
void LocalSignInService::Drain() { workers_.Drain(); }
