/*
 * Turns a show order into a placeholder screen and the screen's closing into the subscribed
 * events, with configured failures checked first.
 */
#include "online/services/LocalAdMediationManager.h"

#include <stdexcept>

#include "online/services/AdPlaceholderScreen.h"

LocalAdMediationManager::LocalAdMediationManager(LocalServicesSettings settings) : settings_(std::move(settings)) {}

// One screen serves both kinds, so a showing ad of either kind makes both unready.
bool LocalAdMediationManager::IsReady(AdKind) { return !settings_.adNoFill && !AdPlaceholderScreen::current; }

void LocalAdMediationManager::Show(AdKind kind) {
  if (settings_.adFailure == "before") throw std::runtime_error("the ad could not be started");
  if (settings_.adFailure == "after") {
    // Accepted, then it never shows: a rewarded ad says so, an interstitial stays silent.
    if (kind == AdKind::Rewarded && events_.rewardedFailedToShow) events_.rewardedFailedToShow("the ad failed to show");
    return;
  }
  // The closing callback keeps its own copy, so it does not depend on this manager outliving the
  // screen.
  AdMediationEvents events = events_;
  AdPlaceholderScreen::Open(kind, settings_.adCountdownSeconds, [events, kind](bool completed) {
    if (kind == AdKind::Interstitial) {
      if (events.interstitialClosed) events.interstitialClosed();
      return;
    }
    // Completion is reported before closing; an early close reports closing alone.
    if (completed && events.rewardedCompleted) events.rewardedCompleted();
    if (events.rewardedClosed) events.rewardedClosed();
  });
  if (kind == AdKind::Interstitial && events.interstitialImpression)
    events.interstitialImpression(settings_.adRevenueUSD);
}
