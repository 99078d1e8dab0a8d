/*
 * Owns the ad provider and turns its answers into ad spacing, dialogs and thanks. Init has to come
 * first: it creates the provider and points the level services and the scene fader at
 * OnlineLevelServices, and a show request made before that only logs and gives up. Update drives
 * the provider's Tick, where its queued events run, so reward callbacks and ThankAfterImpression
 * start from there. The thanks wait in a routine, then add to the stored totals and show them.
 */
#include "online/AdManager.h"

#include <fmt/format.h>

#include "core/app/SO_App.h"
#include "core/app/VelmorUtilsInstance.h"
#include "core/util/Log.h"
#include "core/util/MExt.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/locale/Localization.h"
#include "levels/game/MGame.h"
#include "online/MediationAdProvider.h"
#include "online/OnlineLevelServices.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/OverlayUI.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(AdManager);

namespace {
const bool kRegistered = [] {
  VelmorUtilsInstance::services().adManagerInit = [] { AdManager::InitIfNeeded(nullptr); };
  // The time is static and outlives the component, so without this a reset world would inherit the
  // spacing of the run before it.
  engine::World::OnReset([] { AdManager::lastInterstitialShowTime = 0; });
  return true;
}();

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// The revenue is taken by value, so the coroutine keeps its own copy across the wait.
engine::Routine ThankLater(AdManager* manager, float revenue) {
  co_await engine::WaitRealSeconds(AdManager::ThanksDelay);
  manager->ShowThanksOnWatchedAd(revenue);
}
}  // namespace

void AdManager::Init() { InitAds(); }

void AdManager::InitAds() {
  Log::Info("InitAds");
  auto mediation = std::make_unique<MediationAdProvider>();
  mediation->Init(this);
  // Stored even when its Init found no mediation manager; show requests then come back as
  // AdProviderNotInitialized and not as a null provider.
  provider = std::move(mediation);
  // The level screens' ads and review, and the fader's interstitial, now end here.
  ILevelServices::Register(&OnlineLevelServices::Shared());
  SceneTransition::showInterstitial = [](const std::string& placement) {
    OnlineLevelServices::Shared().ShowInterstitial(placement);
  };
}

void AdManager::Update() {
  if (provider) provider->Tick();
}

void AdManager::OnApplicationPause(bool paused) {
  if (provider) provider->OnApplicationPause(paused);
}

void AdManager::ShowInterstitial(const std::string& placement) {
  if (!provider) {
    Log::Info("Ad provider is null!");
    return;
  }
  Log::Info(fmt::format("SO_App.inst == null {}", TrueFalse(SO_App::m_Inst == nullptr)));
  Log::Info(fmt::format("MGame.remoteConfig == null {}", TrueFalse(false)));
  const float now = engine::Time::realtimeSinceStartup();
  // With adFreeFromAppStart at 60, a request 45 seconds after start ends here and the provider is
  // never asked.
  if (now < MGame::remoteConfig.adFreeFromAppStart) return;
  // The last show time starts at 0, so before the first ad this also counts from app start: with
  // adShowRate at 90, a request at 70 seconds is dropped even if the ad-free time was 60.
  if (now < lastInterstitialShowTime + MGame::remoteConfig.adShowRate) return;
  Log::Info(fmt::format("provider == null {}", TrueFalse(provider == nullptr)));
  // Only an accepted show moves the time. After a refusal such as AdIsNotLoaded the next request
  // may try again at once.
  if (provider->ShowInterstitial(placement) == AdMessage::Success) lastInterstitialShowTime = now;
}

bool AdManager::ShowInterstitialWithReward(const std::string& placement, std::function<void(int)> callback) {
  if (!provider) {
    Log::Info("Ad provider is null!");
    return false;
  }
  // The reward paths neither check nor set lastInterstitialShowTime, so a rewarded interstitial
  // does not push back the next plain one.
  const AdMessage result = provider->ShowInterstitialWithReward(placement, std::move(callback));
  if (result != AdMessage::Success) ShowRefusal(result);
  return result == AdMessage::Success;
}

void AdManager::ShowRewarded(const std::string& placement, std::function<void(int)> callback) {
  if (!provider) {
    Log::Info("Ad provider is null!");
    return;
  }
  const AdMessage result = provider->ShowRewarded(placement, std::move(callback));
  if (result != AdMessage::Success) ShowRefusal(result);
}

void AdManager::ShowRefusal(AdMessage result) {
  // These two answers get the "loading" text; the others that reach here, such as UnknownAdError
  // or AdProviderNotInitialized, get the error text.
  const bool loading = result == AdMessage::AdShowIsCapped || result == AdMessage::AdIsNotLoaded;
  const std::string text = engine::Localization::Get(loading ? "AD_IS_LOADING" : "AD_ERROR");
  const std::string ok = engine::Localization::Get("OK");
  if (DialogWindow::instance) {
    DialogWindow::instance->ShowDefaultNotification(text, ok, [] {});
  } else {
    Log::Info("Dialog: " + text);
  }
}

void AdManager::ThankAfterImpression(float revenueUSD) { StartCoroutine(ThankLater(this, revenueUSD)); }

float AdManager::AddToTotalEarnings(float amount) {
  // A missing key counts as 0. With 0.012 stored, an amount of 0.003 stores and returns 0.015.
  const float total = engine::Settings::GetFloat(TotalEarnedKey, 0) + amount;
  engine::Settings::SetFloat(TotalEarnedKey, total);
  engine::Settings::Save();
  return total;
}

int AdManager::AddToTotalAdsCount(int addCount) {
  const int count = engine::Settings::GetInt(TotalCountKey, 0) + addCount;
  engine::Settings::SetInt(TotalCountKey, count);
  engine::Settings::Save();
  return count;
}

std::string AdManager::ThanksText(int count, float totalUSD) {
  const engine::Color yellow{1, 0.92156863f, 0.015686275f, 1};
  return engine::Localization::Format("THANKS_FOR_WATCHING_ADS", MExt::Color(std::to_string(count), yellow),
                                      MExt::Color(fmt::format("{:.3f}$", totalUSD), yellow),
                                      engine::Localization::Get("THANKS_SIGNATURE"));
}

void AdManager::ShowThanksOnWatchedAd(float revenueUSD) {
  // Both totals are raised before the text is built, so it includes the ad just watched: with 4
  // ads stored, the player reads 5.
  const float total = AddToTotalEarnings(revenueUSD);
  const int count = AddToTotalAdsCount(1);
  const std::string text = ThanksText(count, total);
  if (OverlayUI::inst) {
    OverlayUI::inst->ShowThanksForAds(text);
  } else {
    Log::Info("Thanks: " + text);
  }
}
