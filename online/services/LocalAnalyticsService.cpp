/*
 * Serves analytics, remote settings and messaging locally. Reports go straight to log_, which has
 * its own lock, while mutex_ guards remote_, the two handlers and mainThread_. Answers meant for
 * the main thread are queued in mainThread_ or held by remote_ until Pump delivers them, so
 * without regular Pump calls those callbacks do not run. The dependency check is the exception: it
 * answers from a worker.
 */
#include "online/services/LocalAnalyticsService.h"

#include <cstdlib>
#include <random>

#include "core/app/LocalServicesSettings.h"
#include "core/util/Log.h"

// remote_ and log_ are built from options_, which must therefore stay declared before them.
LocalAnalyticsService::LocalAnalyticsService(Options options)
    : options_(std::move(options)), remote_(options_.remote), log_(options_.logPath) {}

// Waits for running dependency answers before the members go away.
LocalAnalyticsService::~LocalAnalyticsService() { Drain(); }

std::optional<DependencyStatus> LocalAnalyticsService::StatusFromName(const std::string& name) {
  // Relies on the statuses being numbered without gaps and UnavailableOther being the last; one
  // added after it would not be found.
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
    auto s = static_cast<DependencyStatus>(i);
    if (name == DependencyStatusName(s)) return s;
  }
  return std::nullopt;
}

LocalAnalyticsService::Options LocalAnalyticsService::OptionsFromEnvironment() {
  Options o;
  o.remote.url = LocalServicesSettings::Current().remoteConfigURL;
  // An unset or empty variable leaves the status at Available.
  if (const char* s = std::getenv("TUMBLER_ANALYTICS_STATUS"); s && *s) {
    if (auto status = StatusFromName(s)) o.status = *status;
    else Log::Warning(std::string("Unknown analytics status ") + s + "; the service stays available");
  }
  return o;
}

void LocalAnalyticsService::Later(std::function<void()> work) { workers_.Later(std::move(work)); }

void LocalAnalyticsService::Drain() { workers_.Drain(); }

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // Copied so that the worker does not touch this object.
  const DependencyStatus status = options_.status;
  Later([done = std::move(done), status] {
    if (done) done(status);
  });
}

void LocalAnalyticsService::SetDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) {
  std::lock_guard lock(mutex_);
  remote_.SetDefaults(std::move(defaults));
  // The defaults already apply here; only the answer waits for Pump.
  mainThread_.push_back(std::move(done));
}

void LocalAnalyticsService::Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) {
  std::lock_guard lock(mutex_);
  // remote_ keeps the callback and hands it back through Poll.
  remote_.Fetch(cacheExpirationSeconds, std::move(done));
}

void LocalAnalyticsService::Activate(std::function<void()> done) {
  std::lock_guard lock(mutex_);
  remote_.Activate();
  mainThread_.push_back(std::move(done));
}

bool LocalAnalyticsService::GetBool(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return remote_.GetBool(key);
}

std::string LocalAnalyticsService::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return remote_.GetString(key);
}

int LocalAnalyticsService::remoteRequestsMade() const {
  std::lock_guard lock(mutex_);
  return remote_.requestsMade();
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // Each value keeps its JSON type, string or integer. If a name occurs twice, the later value
  // replaces the earlier one.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  log_.Append({{"type", "event"}, {"name", name}, {"parameters", params}});
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  log_.Append({{"type", "user_property"}, {"name", name}, {"value", value}});
}

void LocalAnalyticsService::SetUserId(const std::string& id) { log_.Append({{"type", "user_id"}, {"id", id}}); }

void LocalAnalyticsService::OnTokenReceived(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  tokenHandler_ = std::move(handler);
}

void LocalAnalyticsService::OnMessageReceived(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  messageHandler_ = std::move(handler);
}

void LocalAnalyticsService::RequestToken() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // Eight words of eight hex digits make 64 characters. Digits come lowest first: 0x1234ABCD gives
  // "dcba4321".
  for (int i = 0; i < 8; ++i) {
    uint32_t word = random();
    for (int j = 0; j < 8; ++j, word >>= 4) token += kHex[word & 0xF];
  }
  std::lock_guard lock(mutex_);
  // The handler is looked up at delivery, so one set after the request but before Pump still gets
  // the token. With no handler the token is dropped.
  mainThread_.push_back([this, token] {
    std::function<void(const std::string&)> handler;
    {
      std::lock_guard inner(mutex_);
      handler = tokenHandler_;
    }
    if (handler) handler(token);
  });
}

void LocalAnalyticsService::SubscribeToTopic(const std::string& topic) {
  log_.Append({{"type", "subscribe"}, {"topic", topic}});
}

void LocalAnalyticsService::Pump() {
  std::vector<std::function<void()>> work;
  std::function<void()> fetched;
  {
    std::lock_guard lock(mutex_);
    // Callbacks run after the lock is released, because they may call back into this service and
    // the mutex is not recursive. Work they queue waits for the next Pump.
    work.swap(mainThread_);
    fetched = remote_.Poll();
  }
  for (auto& w : work)
    if (w) w();
  if (fetched) fetched();
}
