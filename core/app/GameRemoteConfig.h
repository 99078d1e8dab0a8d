#pragma once
// The remote game settings: ad spacing, the promoted-app panel, the seasonal
// theme, when to ask for a review and whether rewards need the internet.
// One record is current for the whole game (Shared); the running level
// reaches it as MGame::remoteConfig and replaces it when settings arrive.
#include <string>

#include "engine/Reflect.h"

struct GameRemoteConfig {
  float adShowRate = 80;
  float adFreeFromAppStart = 40;
  bool promo = false;
  std::string promo_app_url;
  std::string promo_icon;
  std::string promo_text;
  std::string promo_text_descr;
  std::string event_theme;
  int passedLevelsToAskReview = 15;
  bool forceInternetToGetMoney = false;

  bool isNewYearTheme() const { return !event_theme.empty() && event_theme == "new_year"; }

  // One member per field, named like it, in field order.
  std::string ToJsonText() const;
  // Members that are missing keep their defaults; unknown ones are ignored.
  // Throws std::runtime_error naming the fault for text that is not a JSON
  // object or a member of the wrong type.
  static GameRemoteConfig FromJsonText(const std::string& text);

  // The current record; back to the defaults when the world resets.
  static GameRemoteConfig& Shared();

  static void Describe(engine::Fields<GameRemoteConfig> f) {
    f("adShowRate", &GameRemoteConfig::adShowRate)("adFreeFromAppStart", &GameRemoteConfig::adFreeFromAppStart)(
        "promo", &GameRemoteConfig::promo)("promo_app_url", &GameRemoteConfig::promo_app_url)(
        "promo_icon", &GameRemoteConfig::promo_icon)("promo_text", &GameRemoteConfig::promo_text)(
        "promo_text_descr", &GameRemoteConfig::promo_text_descr)("event_theme", &GameRemoteConfig::event_theme)(
        "passedLevelsToAskReview", &GameRemoteConfig::passedLevelsToAskReview)(
        "forceInternetToGetMoney", &GameRemoteConfig::forceInternetToGetMoney);
  }
};
