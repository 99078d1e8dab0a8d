#pragma once
// Settings the game takes from the remote configuration; the defaults hold
// until a fetch succeeds.
#include <string>

struct GameRemoteConfig {
  // The promoted-app panel of the main menu.
  bool promo = false;
  std::string promo_app_url;
  std::string promo_icon;
  std::string promo_text;
  std::string promo_text_descr;
};
