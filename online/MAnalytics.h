#pragma once
// The game's side of the analytics, remote-settings and messaging service:
// checks the service at start-up, applies the remote game settings to
// MGame::remoteConfig, subscribes to the push topic and makes the reports.
// Reports before the service is set up are dropped; a failing report is
// logged and play goes on. One instance, made by the utility bootstrap.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class MAnalytics : public std::enable_shared_from_this<MAnalytics> {
 public:
  static constexpr const char* RC_GADSME_ON = "gadsme_on";
  static constexpr const char* PushTopic = "topic_0";
  // Cache expiration of the remote settings outside development runs.
  static constexpr double CacheExpirationSeconds = 6 * 3600;

  static inline std::atomic<MAnalytics*> inst{nullptr};
  std::string app;
  std::atomic<bool> isSetup{false};

  MAnalytics();
  ~MAnalytics();
  MAnalytics(const MAnalytics&) = delete;
  MAnalytics& operator=(const MAnalytics&) = delete;

  void Init();
  void FetchRemoteConfig();
  void FetchDataAsync();

  static void Analytics_OnLevelEnd(const std::string& levelName, bool isSuccess, const std::string& levelType);
  static void Analytics_ReportMoney(int amount);
  static void Analytics_LogSocialButtonClick(const std::string& socialType);
  // The signed-in account's id, from the online client.
  static void Analytics_SetUserId(const std::string& userId);

 private:
  void OnDependencies(int status);
  void ApplyRemoteConfig();
  void SetupMessaging();
  static bool Ready();
  uint64_t moneyListener_ = 0;
};
