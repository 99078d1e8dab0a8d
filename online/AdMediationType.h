#pragma once
// The ad-mediation services the remote settings may name: 0 is the one the
// game uses, 1 and 2 two others.
#include <optional>
#include <string>

enum class AdMediationType { primary = 0, secondary = 1, tertiary = 2 };

inline const char* AdMediationTypeName(AdMediationType t) {
  switch (t) {
    case AdMediationType::primary: return "primary";
    case AdMediationType::secondary: return "secondary";
    case AdMediationType::tertiary: return "tertiary";
  }
  return "primary";
}

inline std::optional<AdMediationType> ParseAdMediationType(const std::string& name) {
  for (auto t : {AdMediationType::primary, AdMediationType::secondary, AdMediationType::tertiary})
    if (name == AdMediationTypeName(t)) return t;
  return std::nullopt;
}
