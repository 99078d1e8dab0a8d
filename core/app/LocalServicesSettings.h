#pragma once
// How our local stand-ins for the phone services behave: where remote
// settings and cross-promotion files come from, what an ad earns and how it
// fails, and the review errors. Part of the app configuration ("SO_App");
// the services let environment variables override it (tests).
#include <string>

#include "engine/Reflect.h"

struct LocalServicesSettings {
  // Remote settings document; empty: the bundled "remote_config.json".
  std::string remoteConfigURL;
  // Base address of the cross-promotion files (http, https; file in tests).
  std::string crossPromoStorageURL;
  // Revenue an interstitial impression reports, in US dollars.
  float adRevenueUSD = 0.01f;
  // Seconds the placeholder counts down before it can be closed.
  float adCountdownSeconds = 5;
  // No ad is ever ready.
  bool adNoFill = false;
  // "" shows ads; "before" fails the show order itself; "after" accepts the
  // ad and then fails to show it.
  std::string adFailure;
  // Error codes of the review steps; 0 lets a step succeed.
  int reviewRequestErrorCode = 0;
  int reviewLaunchErrorCode = 0;

  static void Describe(engine::Fields<LocalServicesSettings> f) {
    f("remoteConfigURL", &LocalServicesSettings::remoteConfigURL)(
        "crossPromoStorageURL", &LocalServicesSettings::crossPromoStorageURL)(
        "adRevenueUSD", &LocalServicesSettings::adRevenueUSD)(
        "adCountdownSeconds", &LocalServicesSettings::adCountdownSeconds)("adNoFill", &LocalServicesSettings::adNoFill)(
        "adFailure", &LocalServicesSettings::adFailure)(
        "reviewRequestErrorCode", &LocalServicesSettings::reviewRequestErrorCode)(
        "reviewLaunchErrorCode", &LocalServicesSettings::reviewLaunchErrorCode);
  }

  // The loaded app configuration's settings with the environment's
  // overrides (TUMBLER_REMOTE_CONFIG_URL, TUMBLER_CROSS_PROMO_URL,
  // TUMBLER_AD_REVENUE, TUMBLER_AD_COUNTDOWN, TUMBLER_AD_NO_FILL,
  // TUMBLER_AD_FAILURE, TUMBLER_REVIEW_REQUEST_ERROR, TUMBLER_REVIEW_LAUNCH_ERROR).
  static LocalServicesSettings Current();
};
