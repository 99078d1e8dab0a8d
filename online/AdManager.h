#pragma once
// The game's one entry point for ads. Interstitials wait out the ad-free time
// after start and the spacing since the last shown one (both from the remote
// settings, on real time); reward requests go straight to the provider and a
// refusal is told with a dialog. After each interstitial impression the
// player is thanked with the count and earnings kept in the settings store.
#include <functional>
#include <memory>
#include <string>

#include "core/app/Singleton.h"
#include "online/BaseAdProvider.h"

class AdManager : public Singleton<AdManager> {
 public:
  static constexpr const char* TotalEarnedKey = "ads_total_earned";
  static constexpr const char* TotalCountKey = "ads_total_count";
  // Unscaled real seconds between an impression and the thanks.
  static constexpr float ThanksDelay = 2;

  static inline float lastInterstitialShowTime = 0;
  std::unique_ptr<BaseAdProvider> provider;

  void Init() override;
  void Shutdown() override {}

  void ShowInterstitial(const std::string& placement);
  // False when the request was refused (the callback then never runs).
  bool ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback);
  void ShowRewarded(const std::string& placement, std::function<void(int)> callback);

  void ShowThanksOnWatchedAd(float revenueUSD);
  static float AddToTotalEarnings(float amount);
  static int AddToTotalAdsCount(int addCount);
  // The thanks text for these totals.
  static std::string ThanksText(int count, float totalUSD);

  // The provider's impression event: thanks after ThanksDelay of real time.
  void ThankAfterImpression(float revenueUSD);

  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  void InitAds();
  void ShowRefusal(AdMessage result);
};
