#pragma once
// The ad provider over the ad-mediation manager. At most one reward callback
// is pending; each delivery calls it once and clears it. The manager's
// events reach the game through the provider's queue.
#include <functional>
#include <memory>

#include "online/BaseAdProvider.h"
#include "online/services/IAdMediationManager.h"

class MediationAdProvider : public BaseAdProvider {
 public:
  std::unique_ptr<IAdMediationManager> manager;
  std::function<void(int)> OnRewardedCallback;

  void Init(AdManager* manager) override;
  AdMessage ShowInterstitial(const std::string& placement) override;
  AdMessage ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) override;
  AdMessage ShowRewarded(const std::string& placement, std::function<void(int)> callback) override;
  void OnApplicationPause(bool) override {}

 private:
  void Deliver(int result);
  AdMessage ShowWithCallback(AdKind kind, std::function<void(int)> callback, const char* notReadyLog);
};
