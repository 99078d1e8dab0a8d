/*
 * Plain bundle of references to one interstitial panel's pictures, texts, buttons and root object;
 * it has no logic, and the canvas keeps one per layout.
 */
#pragma once
// The parts of one interstitial promotion panel.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

struct CrossPromoInterstitialTarget {
  engine::Ref<engine::Image> interstitialImage;
  engine::Ref<engine::Image> appIconImage;
  engine::Ref<engine::Text> appNameText;
  engine::Ref<engine::Text> developerNameText;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> openButton;
  engine::Ref<engine::Object> notificationRootObject;
};
