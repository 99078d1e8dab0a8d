#pragma once
// A five-star rating panel; five stars send the player to the store page.
// One rating per lifetime of the panel. No screen opens it yet.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

class RateDialog : public engine::Component {
 public:
  static constexpr const char* StoreLink = "market://details?id=com.ragline.tumbler.game";
  static constexpr const char* RATE_STATE_STR = "player-rate";

  engine::Ref<engine::Transform> appearAnimationRoot;
  engine::Ref<engine::Object> root;
  std::vector<engine::Ref<engine::Image>> stars;
  engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color enabledColor{1, 0.8f, 0.1f, 1};
  engine::Ref<engine::Object> starsGroup;
  engine::Ref<engine::Object> thanksGroup;
  bool rated = false;

  void Activate(bool activate);
  void HandleStarClick(int starID);
  void ActivateThanksRect();
  void OpenRateLink();
  void ThanksOKButtonClick() { Activate(false); }

  static void Describe(engine::Fields<RateDialog> f);
};
