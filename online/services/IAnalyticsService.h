#pragma once
// The platform's analytics, remote-settings and push-messaging service as the
// game uses it. The dependency check may answer on any thread; the other
// calls may be started from any thread, and the remote-settings steps answer
// on the main thread, from Pump. Analytics calls throw std::exception when
// the report cannot be made.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdaterequired = 6,
  UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t> value;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;

  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // The service's default app handle (a name).
  virtual std::string DefaultApp() const = 0;

  // Remote settings: defaults by key, fetch (a cached document younger than
  // cacheExpirationSeconds is used without a request), activate, read.
  virtual void SetDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) = 0;
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(bool fetched)> done) = 0;
  virtual void Activate(std::function<void()> done) = 0;
  // Throw std::exception when the value is not of that kind.
  virtual bool GetBool(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;

  // Analytics.
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;

  // Messaging. The token is a credential: never log or store it.
  virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  virtual void OnMessageReceived(std::function<void(const std::string& from)> handler) = 0;
  virtual void RequestToken() = 0;
  virtual void SubscribeToTopic(const std::string& topic) = 0;

  // Delivers the answers waiting for the main thread; called every frame.
  virtual void Pump() = 0;

  // The service in use; our local one until another is set.
  static IAnalyticsService& Current();
  // Replaces the service (tests, other platforms); null restores the local one.
  static void SetCurrent(std::unique_ptr<IAnalyticsService> service);
};
