/*
 * Adapts the mediation manager to the provider contract. Its events are queued and run from Tick,
 * and reward results reach the caller through a single stored callback. A show request fills that
 * slot, and the first closing or completion event to be delivered empties it.
 */
#include "online/MediationAdProvider.h"

#include <exception>

#include "core/util/Log.h"
#include "online/AdManager.h"

void MediationAdProvider::Init(AdManager* adManagerIn) {
  BaseAdProvider::Init(adManagerIn);
  Log::Info("MediationAdProvider: setting up the mediation manager");
  manager = IAdMediationManager::Build();
  // isReady stays false, and each show request then answers AdProviderNotInitialized.
  if (!manager) return;
  manager->SetEventsOnMainThread(true);
  AdMediationEvents events;
  // A rewarded ad that completes and then closes queues 1 and then -1; the first empties the
  // callback slot, so the caller gets only the 1. Closing without completion delivers -1.
  events.rewardedCompleted = [this] { Enqueue([this] { Deliver(1); }); };
  events.rewardedClosed = [this] { Enqueue([this] { Deliver(-1); }); };
  events.rewardedFailedToShow = [this](const std::string& error) {
    Enqueue([this, error] {
      Log::Info("Rewarded ad failed to show: " + error);
      Deliver(-1);
    });
  };
  // An interstitial has no completion event here, so closing it is what pays the reward.
  events.interstitialClosed = [this] { Enqueue([this] { Deliver(1); }); };
  events.interstitialImpression = [this](double revenue) {
    Enqueue([this, revenue] {
      if (adManager) adManager->ThankAfterImpression(static_cast<float>(revenue));
    });
  };
  manager->Subscribe(std::move(events));
  isReady = true;
}

void MediationAdProvider::Deliver(int result) {
  // Emptied before the call, so a callback that requests another ad can store a new one without it
  // being wiped afterwards. The explicit null is needed because a moved-from std::function has no
  // specified content.
  auto callback = std::move(OnRewardedCallback);
  OnRewardedCallback = nullptr;
  if (callback) callback(result);
}

AdMessage MediationAdProvider::ShowInterstitial(const std::string&) {
  if (!manager) return AdMessage::AdProviderNotInitialized;
  try {
    if (!manager->IsReady(AdKind::Interstitial)) {
      Log::Info("Interstitial Ad is not ready");
      return AdMessage::AdIsNotLoaded;
    }
    // A plain interstitial's closing must not pay an earlier reward request.
    OnRewardedCallback = nullptr;
    manager->Show(AdKind::Interstitial);
    return AdMessage::Success;
  } catch (const std::exception& e) {
    Log::Error(std::string("Interstitial Ad error: ") + e.what());
    return AdMessage::UnknownAdError;
  }
}

AdMessage MediationAdProvider::ShowWithCallback(AdKind kind, std::function<void(int)> callback,
                                                const char* notReadyLog) {
  if (!manager) return AdMessage::AdProviderNotInitialized;
  // Stored ahead of the show, so each refusing path below must clear it; otherwise the closing of
  // a later ad could pay a request that was refused.
  OnRewardedCallback = std::move(callback);
  try {
    if (!manager->IsReady(kind)) {
      Log::Info(notReadyLog);
      OnRewardedCallback = nullptr;
      return AdMessage::AdIsNotLoaded;
    }
    manager->Show(kind);
    return AdMessage::Success;
  } catch (const std::exception& e) {
    Log::Error(std::string("Ad error: ") + e.what());
    OnRewardedCallback = nullptr;
    return AdMessage::UnknownAdError;
  }
}

AdMessage MediationAdProvider::ShowInterstitialWithReward(const std::string&, std::function<void(int)> callback) {
  return ShowWithCallback(AdKind::Interstitial, std::move(callback), "Interstitial Ad is not ready");
}

AdMessage MediationAdProvider::ShowRewarded(const std::string&, std::function<void(int)> callback) {
  return ShowWithCallback(AdKind::Rewarded, std::move(callback), "Reawrded Ad is not ready");
}
