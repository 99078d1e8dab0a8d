/*
 * Starts the app from its configuration asset and works out the effective local service settings.
 * Init runs once the asset is loaded and creates the app object; Current layers environment
 * variables over the loaded asset's values, or over the defaults if none is loaded.
 */
#include "core/app/SO_App.h"

#include <cstdlib>
#include <string>

#include "engine/Registry.h"

TUMBLER_ASSET(SO_App);

void SO_App::Init() {
  if (!appTemplate) {
    Log::Error("SO_App has no appTemplate");
    return;
  }
  engine::Object* app = engine::Object::Instantiate(appTemplate.get());
  if (app) app->name = "[App]";
}

LocalServicesSettings LocalServicesSettings::Current() {
  LocalServicesSettings s;
  // Only a configuration already loaded: loading it here would start the app.
  if (SO_App::m_Inst) s = SO_App::m_Inst->localServices;
  // A variable that is set but empty counts as unset, so it cannot blank out a configured value.
  auto text = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
  };
  // The whole text must be a number: "0.02" is taken, while "5s" is refused and the configured
  // value stays.
  auto number = [](const char* v, double& out) {
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    if (end == v || *end) return false;
    out = d;
    return true;
  };
  double d = 0;
  if (const char* v = text("TUMBLER_REMOTE_CONFIG_URL")) s.remoteConfigURL = v;
  if (const char* v = text("TUMBLER_CROSS_PROMO_URL")) s.crossPromoStorageURL = v;
  if (const char* v = text("TUMBLER_AD_REVENUE"); v && number(v, d)) s.adRevenueUSD = static_cast<float>(d);
  if (const char* v = text("TUMBLER_AD_COUNTDOWN"); v && number(v, d)) s.adCountdownSeconds = static_cast<float>(d);
  // Works in both directions: "0" turns a configured no-fill off, and other non-empty text turns
  // it on.
  if (const char* v = text("TUMBLER_AD_NO_FILL")) s.adNoFill = std::string(v) != "0";
  if (const char* v = text("TUMBLER_AD_FAILURE")) s.adFailure = v;
  if (const char* v = text("TUMBLER_REVIEW_REQUEST_ERROR"); v && number(v, d)) s.reviewRequestErrorCode = static_cast<int>(d);
  if (const char* v = text("TUMBLER_REVIEW_LAUNCH_ERROR"); v && number(v, d)) s.reviewLaunchErrorCode = static_cast<int>(d);
  return s;
}
