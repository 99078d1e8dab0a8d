#include "levels/seams/IAdService.h"

#include "core/routines/CoroutineManager.h"
#include "core/util/Log.h"
#include "engine/Settings.h"

namespace {
IAdService* g_registered = nullptr;
}

IAdService* IAdService::current() { return g_registered ? g_registered : &AdServiceStandIn::Shared(); }

void IAdService::Register(IAdService* service) { g_registered = service; }

void IAdService::Unregister(IAdService* service) {
  // Only the current service can clear the slot, so a late call from a replaced one does not
  // remove its successor.
  if (g_registered == service) g_registered = nullptr;
}

void AdServiceStandIn::ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> done) {
  ++rewardedShown;
  // An unset key reads as 0 and so succeeds; a stored -5 gives -1, a stored 3 gives 0.
  const int result = engine::Settings::GetInt(ResultKey, 0) < 0 ? -1 : 0;
  Log::Info("Rewarded video '" + placement + "' (stand-in): result " + std::to_string(result));
  if (!done) return;
  // A frame later, as a real video never answers inside the click.
  CoroutineManager::instance()->RunAction([done, result] { done(result); }, 1);
}

void AdServiceStandIn::ShowInterstitial(const std::string& placement) {
  ++interstitialsShown;
  Log::Info("Interstitial '" + placement + "' (stand-in)");
}

AdServiceStandIn& AdServiceStandIn::Shared() {
  static AdServiceStandIn shared;
  return shared;
}
