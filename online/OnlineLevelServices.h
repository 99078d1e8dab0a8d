#pragma once
// The level screens' ads and review, ending at AdManager and MReviewManager.
#include "levels/seams/ILevelServices.h"

class OnlineLevelServices : public ILevelServices {
 public:
  void ShowInterstitial(const std::string& placement) override;
  bool ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) override;
  void ShowRewarded(const std::string& placement, std::function<void(int)> callback) override;
  void RequestReview() override;

  static OnlineLevelServices& Shared();
};
