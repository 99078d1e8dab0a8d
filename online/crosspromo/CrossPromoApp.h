/*
 * Plain data for one promotion, with fixed fields for what promotions share and a list of named
 * attributes for the extras, looked up by a linear search.
 */
#pragma once
// The promotion of one app ("cross-promo-app.xml").
#include <string>
#include <vector>

#include "online/crosspromo/CrossPromoAttribute.h"
#include "online/crosspromo/CrossPromoOrientation.h"
#include "online/crosspromo/CrossPromoType.h"

struct CrossPromoApp {
  std::string bundleID;
  std::string targetAppBundleID;
  std::string iconLocalPath;
  std::string name;
  std::string developer;
  std::string description;
  int showRate = 0;
  CrossPromoType crossPromoType = CrossPromoType::interstitial;
  CrossPromoOrientation crossPromoOrientation = CrossPromoOrientation::horizontal;
  float closeDelay = 0;
  std::vector<CrossPromoAttribute> crossPromoAttributes;

  // The first attribute of that name, or null.
  const CrossPromoAttribute* GetAttribute(const std::string& attributeName) const {
    // The result points into the vector, so it must not be used after the vector changes or is
    // destroyed.
    for (const auto& a : crossPromoAttributes)
      if (a.name == attributeName) return &a;
    return nullptr;
  }
};
