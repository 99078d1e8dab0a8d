#pragma once
// What the canvas shows: the promotion and its pictures (shared, so a panel
// keeps them while a later run loads new ones).
#include "online/crosspromo/CrossPromoApp.h"
#include "online/crosspromo/PromoImage.h"

struct CrossPromoLaunchPackage {
  CrossPromoApp app;
  PromoImage appIcon;
  PromoImage interstitialSprite;
};
