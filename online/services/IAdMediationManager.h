#pragma once
// The platform's ad-mediation manager as the ad provider uses it: readiness
// and show orders for interstitial and rewarded ads, and the events that
// follow. Events may come from any thread unless the manager is told to
// deliver them on the main thread.
#include <functional>
#include <memory>
#include <string>

enum class AdKind { Interstitial = 0, Rewarded = 1 };

struct AdMediationEvents {
  std::function<void()> rewardedCompleted;
  std::function<void()> rewardedClosed;
  std::function<void(const std::string& error)> rewardedFailedToShow;
  std::function<void()> interstitialClosed;
  std::function<void(double revenueUSD)> interstitialImpression;
};

class IAdMediationManager {
 public:
  virtual ~IAdMediationManager() = default;
  virtual void SetEventsOnMainThread(bool onMainThread) = 0;
  virtual void Subscribe(AdMediationEvents events) = 0;
  virtual bool IsReady(AdKind kind) = 0;
  // Throws std::exception when the order cannot be given.
  virtual void Show(AdKind kind) = 0;

  // Builds a manager: our local one unless another factory was set.
  static std::unique_ptr<IAdMediationManager> Build();
  // Null restores the local one.
  static void SetFactory(std::function<std::unique_ptr<IAdMediationManager>()> factory);
};
