#pragma once
// What the level's screens need of the ad and store-review services. The
// online layer registers the real ones; until then the stand-in below pays
// every rewarded video a frame later (or fails it with -1 when the stored
// int "debug-ad-result" is negative) and only logs review requests.
#include <functional>
#include <string>

class IAdService {
 public:
  virtual ~IAdService() = default;
  // `done` gets a result >= 0 when the reward is earned, negative otherwise.
  virtual void ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> done) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void RequestReview() = 0;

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
  void RequestReview() override;

  int rewardedShown = 0;
  int interstitialsShown = 0;
  int reviewsRequested = 0;

  static AdServiceStandIn& Shared();
};
