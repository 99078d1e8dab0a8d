#pragma once
// What the HUD's doubled reward needs of the ad service. Until it is joined
// to the ad manager, the stand-in below pays every rewarded video a frame
// later, or fails it with -1 when the stored int "debug-ad-result" is
// negative. Store reviews go through ILevelServices.
#include <functional>
#include <string>

class IAdService {
 public:
  virtual ~IAdService() = default;
  // `done` gets a result >= 0 when the reward is earned, negative otherwise.
  virtual void ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> done) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;

  // Never null.
  static IAdService* current();
  static void Register(IAdService* service);
  static void Unregister(IAdService* service);
};

class AdServiceStandIn : public IAdService {
 public:
  static constexpr const char* ResultKey = "debug-ad-result";

  void ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> done) override;
  void ShowInterstitial(const std::string& placement) override;

  int rewardedShown = 0;
  int interstitialsShown = 0;

  static AdServiceStandIn& Shared();
};
