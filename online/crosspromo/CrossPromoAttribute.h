#pragma once
// One extra named value of a promotion ("video", "videoOrientation",
// "videoSize", "interstitial").
#include <string>

struct CrossPromoAttribute {
  std::string name;
  std::string value;
};
