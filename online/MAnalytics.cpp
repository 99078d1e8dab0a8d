/*
 * Connects the game to the analytics service and feeds remote settings into MGame::remoteConfig.
 * Start-up is a chain of callbacks: Init checks the dependencies, OnDependencies marks the service
 * as set up, then the defaults are set, the settings are fetched and activated, and
 * ApplyRemoteConfig stores them and announces the result. The steps hold only weak pointers, so an
 * answer that arrives after a world reset finds no object and does nothing. The static report
 * methods check Ready first and may be called at any point of the chain.
 */
#include "online/MAnalytics.h"

#include <map>

#include "core/app/App.h"
#include "core/app/GameRemoteConfig.h"
#include "core/app/VelmorUtilsInstance.h"
#include "core/util/Log.h"
#include "core/util/VExt.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "levels/game/Economy.h"
#include "levels/game/ILevelAnalytics.h"
#include "levels/game/MGame.h"
#include "online/AdMediationType.h"
#include "online/Network.h"
#include "online/services/IAnalyticsService.h"

namespace {
// Shared ownership is required: Init and the later steps call weak_from_this, which gives an empty
// pointer for an object no shared_ptr owns.
std::shared_ptr<MAnalytics>& Owned() {
  static std::shared_ptr<MAnalytics> owned;
  return owned;
}

class LevelAnalytics : public ILevelAnalytics {
 public:
  void LevelEnd(const std::string& sceneName, int success, const std::string& levelType) override {
    // Only 1 counts as a win; 0, 2 or -1 are all reported as not successful.
    MAnalytics::Analytics_OnLevelEnd(sceneName, success == 1, levelType);
  }
};
LevelAnalytics g_levelAnalytics;

// Answers of the service that wait for the main thread, every frame.
engine::Routine PumpService() {
  for (;;) {
    // The service is looked up again each frame, so the loop follows a replacement made through
    // SetCurrent and holds no pointer to the old one.
    IAnalyticsService::Current().Pump();
    co_await engine::NextFrame();
  }
}

const bool kRegistered = [] {
  VelmorUtilsInstance::services().analyticsInit = [] {
    Owned() = std::make_shared<MAnalytics>();
    Owned()->Init();
  };
  Network::screens().setAnalyticsUserId = [](const std::string& id) { MAnalytics::Analytics_SetUserId(id); };
  engine::World::OnReset([] {
    // The owner goes before the service, so callbacks still under way can no longer lock their
    // weak pointer.
    Owned().reset();
    // The next run starts from a fresh service (its settings, its worker).
    IAnalyticsService::SetCurrent(nullptr);
  });
  return true;
}();
}  // namespace

MAnalytics::MAnalytics() = default;

MAnalytics::~MAnalytics() {
  // Without the removal, a MAnalytics made for the next run would add a second listener and each
  // money change would be reported twice.
  if (moneyListener_) Economy::OnMoneyChanged.Remove(moneyListener_);
  MAnalytics* self = this;
  // Clears inst only if it still points at this object. The exchange needs a variable for the
  // expected value, and overwrites it on a mismatch, hence the local copy of this.
  inst.compare_exchange_strong(self, nullptr);
}

bool MAnalytics::Ready() {
  // One load serves both tests, so the pointer checked for null is the one whose flag is read.
  MAnalytics* a = inst.load();
  return a && a->isSetup.load();
}

void MAnalytics::Init() {
  inst = this;
  ILevelAnalytics::Register(&g_levelAnalytics);
  // A listener id of 0 means none yet, so calling Init again does not add another.
  if (!moneyListener_)
    moneyListener_ = Economy::OnMoneyChanged.Add([](int, int amount) { MAnalytics::Analytics_ReportMoney(amount); });
  // Started before the first request, so that answers needing the pump can be delivered; with no
  // host, no pump runs.
  if (VelmorUtilsInstance* host = VelmorUtilsInstance::instance) host->StartCoroutine(PumpService());
  Log::Info("MAnalytics: Init");
  std::weak_ptr<MAnalytics> weak = weak_from_this();
  IAnalyticsService::Current().CheckAndFixDependencies([weak](DependencyStatus status) {
    // May be a worker thread: only the flags, then the next calls.
    if (auto self = weak.lock()) self->OnDependencies(static_cast<int>(status));
  });
}

void MAnalytics::OnDependencies(int statusValue) {
  const auto status = static_cast<DependencyStatus>(statusValue);
  Log::Info(std::string("MAnalytics: dependency status ") + DependencyStatusName(status));
  // Leaving here keeps isSetup false: reports stay dropped, and neither the remote settings nor
  // messaging is started.
  if (status != DependencyStatus::Available) {
    Log::Error(std::string("Could not resolve all analytics dependencies: ") + DependencyStatusName(status));
    return;
  }
  // Written before the atomic flag, so a thread that sees isSetup as true also sees the finished
  // app name.
  app = IAnalyticsService::Current().DefaultApp();
  isSetup = true;
  Log::Info("MAnalytics: set up");
  FetchRemoteConfig();
  SetupMessaging();
}

void MAnalytics::FetchRemoteConfig() {
  Log::Info("Start remote config");
  // The gameConfig default is a default-built GameRemoteConfig as JSON, the same settings
  // ApplyRemoteConfig falls back to when reading fails.
  std::map<std::string, nlohmann::json> defaults{
      {RC_GADSME_ON, false},
      {"gameConfig", GameRemoteConfig{}.ToJsonText()},
      {"ad_mediation", AdMediationTypeName(AdMediationType::secondary)},
  };
  std::weak_ptr<MAnalytics> weak = weak_from_this();
  // The fetch starts from the completion callback, so the defaults are set before any values are
  // activated.
  IAnalyticsService::Current().SetDefaults(std::move(defaults), [weak] {
    auto self = weak.lock();
    if (!self) return;
    Log::Info("RemoteConfig - set defaults");
    self->FetchDataAsync();
  });
}

void MAnalytics::FetchDataAsync() {
  Log::Info("Fetching data...");
  // In the editor 0 is passed as the cache expiration; elsewhere it is 6 * 3600 = 21600 seconds.
  const double expiration = App::isEditor ? 0 : CacheExpirationSeconds;
  std::weak_ptr<MAnalytics> weak = weak_from_this();
  IAnalyticsService::Current().Fetch(expiration, [weak](bool) {
    // Whatever the fetch's outcome: the kept or default values apply.
    IAnalyticsService::Current().Activate([weak] {
      if (auto self = weak.lock()) self->ApplyRemoteConfig();
    });
  });
}

void MAnalytics::ApplyRemoteConfig() {
  IAnalyticsService& service = IAnalyticsService::Current();
  Log::Info("Successfuly fetched remote config");
  try {
    const bool gadsme = service.GetBool(RC_GADSME_ON);
    Log::Info(std::string(RC_GADSME_ON) + (gadsme ? "True" : "False"));
    MGame::remoteConfig = GameRemoteConfig::FromJsonText(service.GetString("gameConfig"));
  } catch (const std::exception& e) {
    Log::Error(std::string("Error parsing remote config: ") + e.what());
    // A failure in any read or parse above replaces the whole config with defaults, so no settings
    // from an earlier fetch remain.
    MGame::remoteConfig = GameRemoteConfig{};
  }
  try {
    (void)ParseAdMediationType(service.GetString("ad_mediation"));
  } catch (const std::exception&) {
  }
  Log::Info(VExt::DumpPropsFields(MGame::remoteConfig));
  // Comes after both outcomes, so whoever reacts to it reads the final remoteConfig, parsed or
  // default.
  MGame::OnRemoteConfigFetched();
}

void MAnalytics::SetupMessaging() {
  IAnalyticsService& service = IAnalyticsService::Current();
  // Both handlers are registered before the token is requested, so a quick answer already has
  // somewhere to go.
  service.OnTokenReceived([](const std::string&) { Log::Info("MAnalytics: received a registration token"); });
  service.OnMessageReceived(
      [](const std::string& from) { Log::Info("MAnalytics: received a new message from: " + from); });
  service.RequestToken();
  try {
    service.SubscribeToTopic(PushTopic);
  } catch (const std::exception& e) {
    Log::Error(std::string("MAnalytics: subscribing failed: ") + e.what());
  }
}

void MAnalytics::Analytics_OnLevelEnd(const std::string& levelName, bool isSuccess, const std::string& levelType) {
  if (!Ready()) return;
  try {
    // Success is sent as the integer 1 or 0, not as a bool.
    IAnalyticsService::Current().LogEvent("level_end_v0_4", {{"levelName", levelName},
                                                              {"success", int64_t{isSuccess ? 1 : 0}},
                                                              {"levelType", levelType}});
  } catch (const std::exception& e) {
    Log::Error(std::string("MAnalytics LogLevelEnd error: ") + e.what());
  }
}

void MAnalytics::Analytics_ReportMoney(int amount) {
  if (!Ready()) return;
  try {
    IAnalyticsService::Current().SetUserProperty("money", std::to_string(amount));
  } catch (const std::exception& e) {
    Log::Error(std::string("MAnalytics RepoertMoney error: ") + e.what());
  }
}

void MAnalytics::Analytics_LogSocialButtonClick(const std::string& socialType) {
  if (!Ready()) return;
  try {
    IAnalyticsService::Current().LogEvent("social_button_click", {{"social", socialType}});
  } catch (const std::exception& e) {
    Log::Error(std::string("MAnalytics LogSocialButton error: ") + e.what());
  }
}

void MAnalytics::Analytics_SetUserId(const std::string& userId) {
  if (!Ready()) return;
  IAnalyticsService::Current().SetUserId(userId);
}
