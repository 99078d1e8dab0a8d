#include "levels/seams/ILevelServices.h"

#include "core/routines/CoroutineManager.h"
#include "core/save/GameData_v2.h"
#include "core/save/GameDataContainer.h"
#include "core/util/Log.h"
#include "engine/World.h"
#include "levels/game/MGame.h"

namespace {
class StandIn : public ILevelServices {
 public:
  void ShowInterstitial(const std::string& placement) override { Log::Info("Interstitial asked: " + placement); }
  bool ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) override {
    Reward(placement, std::move(callback));
    return true;
  }
  void ShowRewarded(const std::string& placement, std::function<void(int)> callback) override {
    Reward(placement, std::move(callback));
  }
  void RequestReview() override { Log::Info("Review requested"); }

 private:
  static void Reward(const std::string& placement, std::function<void(int)> callback) {
    Log::Info("Reward asked: " + placement);
    // The callback is moved into the action because this function returns before it runs; an empty
    // one is skipped there.
    CoroutineManager::instance()->RunAction(
        [callback = std::move(callback)] {
          if (callback) callback(1);
        },
        1);
  }
};

StandIn g_standIn;
ILevelServices* g_services = nullptr;
const bool g_resetHook = [] {
  engine::World::OnReset([] { g_services = nullptr; });
  return true;
}();
}  // namespace

ILevelServices* ILevelServices::current() { return g_services ? g_services : &g_standIn; }
void ILevelServices::Register(ILevelServices* services) { g_services = services; }
void ILevelServices::Unregister(ILevelServices* services) {
  // Ignores a service that has already been replaced.
  if (g_services == services) g_services = nullptr;
}

bool ILevelServices::ReviewIsDue() {
  const int passed = GameData_v2::data ? GameData_v2::data->passedUniqueLevelsCount() : 0;
  // Strictly more: with a setting of 5, five passed levels do not ask and six do. Later wins ask
  // again, as nothing here remembers an earlier request. Missing save data counts as zero.
  return passed > MGame::remoteConfig.passedLevelsToAskReview;
}

void ILevelServices::AskForReviewAfterWin() {
  if (ReviewIsDue()) current()->RequestReview();
}
