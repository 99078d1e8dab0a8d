#pragma once
// Our stand-in for the ad-mediation manager: an ad is a full-screen
// placeholder (AdPlaceholderScreen) with a countdown. An interstitial reports
// its impression with the configured revenue when it shows and its closing
// when closed; a rewarded ad completes only when closed after its countdown.
// No-fill and the two failures (the show order refused, or an accepted ad
// that then fails to show) come from LocalServicesSettings.
#include "core/app/LocalServicesSettings.h"
#include "online/services/IAdMediationManager.h"

class LocalAdMediationManager : public IAdMediationManager {
 public:
  explicit LocalAdMediationManager(LocalServicesSettings settings);

  void SetEventsOnMainThread(bool) override {}
  void Subscribe(AdMediationEvents events) override { events_ = std::move(events); }
  bool IsReady(AdKind kind) override;
  void Show(AdKind kind) override;

 private:
  LocalServicesSettings settings_;
  AdMediationEvents events_;
};
