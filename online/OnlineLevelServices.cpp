/*
 * Forwards each request from the level screens to the ad manager or the review manager, and copes
 * with either being absent.
 */
#include "online/OnlineLevelServices.h"

#include "core/util/Log.h"
#include "online/AdManager.h"
#include "online/MReviewManager.h"

OnlineLevelServices& OnlineLevelServices::Shared() {
  static OnlineLevelServices services;
  return services;
}

void OnlineLevelServices::ShowInterstitial(const std::string& placement) {
  // The ad manager is made if needed; it decides whether one shows.
  if (AdManager* ads = AdManager::inst()) ads->ShowInterstitial(placement);
}

bool OnlineLevelServices::ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) {
  AdManager* ads = AdManager::inst();
  // With no manager this returns false and the callback is neither kept nor called.
  return ads && ads->ShowInterstitialWithReward(placement, std::move(callback));
}

void OnlineLevelServices::ShowRewarded(const std::string& placement, std::function<void(int)> callback) {
  if (AdManager* ads = AdManager::inst()) ads->ShowRewarded(placement, std::move(callback));
}

void OnlineLevelServices::RequestReview() {
  // Unlike the ad manager, this one is not made on demand, so a request before its setup is only
  // logged.
  if (MReviewManager* review = MReviewManager::inst) {
    review->RequestReview();
  } else {
    Log::Error("Review asked before the review manager was set up");
  }
}
