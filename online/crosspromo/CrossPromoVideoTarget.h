/*
 * Plain bundle of references to one video panel's player, video rectangle, icon, texts, buttons
 * and root object; it has no logic, and the canvas keeps one for each of its two layouts.
 */
#pragma once
// The parts of one video promotion panel.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "online/services/PosterVideoPlayer.h"

struct CrossPromoVideoTarget {
  engine::Ref<PosterVideoPlayer> videoPlayer;
  engine::Ref<engine::Image> appIconImage;
  engine::Ref<engine::Text> appNameText;
  engine::Ref<engine::Text> developerNameText;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> openButton;
  engine::Ref<engine::Object> notificationRootObject;
  engine::Ref<engine::RectTransform> videoRenderer;
};
