#pragma once
// Our stand-in for the analytics, remote-settings and messaging service.
// Reports go to the analytics log ("analytics.jsonl"); remote settings come
// from LocalRemoteConfig; the dependency check answers from a worker thread,
// as a platform service's does. The configured status makes the service
// unusable for tests (TUMBLER_ANALYTICS_STATUS, a status name). Messaging
// hands out a random token and keeps it nowhere.
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "online/services/AnalyticsLog.h"
#include "online/services/IAnalyticsService.h"
#include "online/services/LocalRemoteConfig.h"
#include "online/services/ServiceWorkers.h"

class LocalAnalyticsService : public IAnalyticsService {
 public:
  struct Options {
    DependencyStatus status = DependencyStatus::Available;
    LocalRemoteConfig::Options remote;
    // Empty: the data folder's "analytics.jsonl".
    std::filesystem::path logPath;
  };

  explicit LocalAnalyticsService(Options options);
  ~LocalAnalyticsService() override;

  static Options OptionsFromEnvironment();
  // A status by its name; none for an unknown name.
  static std::optional<DependencyStatus> StatusFromName(const std::string& name);

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  std::string DefaultApp() const override { return "[DEFAULT]"; }

  void SetDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(bool fetched)> done) override;
  void Activate(std::function<void()> done) override;
  bool GetBool(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;

  void OnTokenReceived(std::function<void(const std::string& token)> handler) override;
  void OnMessageReceived(std::function<void(const std::string& from)> handler) override;
  void RequestToken() override;
  void SubscribeToTopic(const std::string& topic) override;

  void Pump() override;

  // Waits for the worker threads started so far (tests, shutdown).
  void Drain();
  int remoteRequestsMade() const;
  AnalyticsLog& log() { return log_; }

 private:
  void Later(std::function<void()> work);

  Options options_;
  mutable std::mutex mutex_;
  LocalRemoteConfig remote_;
  AnalyticsLog log_;
  std::vector<std::function<void()>> mainThread_;
  ServiceWorkers workers_;
  std::function<void(const std::string&)> tokenHandler_;
  std::function<void(const std::string&)> messageHandler_;
};
