#pragma once
// The ads and the store review the level's screens ask for (end screens,
// scene transition, shops). The online folder registers the real ones;
// until it does, the stand-in rewards a frame later and logs the review.
// A callback gets 1 for a reward and -1 for none; a refused request calls
// nothing, and the rewarded requests say whether they were taken.
#include <functional>
#include <string>

class ILevelServices {
 public:
  virtual ~ILevelServices() = default;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual bool ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) = 0;
  virtual void ShowRewarded(const std::string& placement, std::function<void(int)> callback) = 0;
  virtual void RequestReview() = 0;

  // Whether a win asks for a review: more unique levels passed than the
  // remote setting allows.
  static bool ReviewIsDue();
  // The win screen's review step: asks when due.
  static void AskForReviewAfterWin();

  // Never null.
  static ILevelServices* current();
  static void Register(ILevelServices* services);
  static void Unregister(ILevelServices* services);
};
