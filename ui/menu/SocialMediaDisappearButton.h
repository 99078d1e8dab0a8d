#pragma once
// A pulsing link button that pays a one-time coin reward on its first click,
// remembered per button key in the stored settings; every click opens the
// link and, 3 s later, thanks the player.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class SocialMediaDisappearButton : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> aniamtedRectT;
  engine::Ref<engine::Text> rewardText;
  std::string openLink;
  std::string storedEntryKey = "social_0";
  std::string dialogWindowTextLocKey = "THANKS_FOR_FOLLOWING_ME";
  int coinsReward = 5000;
  engine::Vec3 startLocalScale{1, 1, 1};
  bool showOnReturnFocus = false;

  // The analytics report of a click (event name, button key); logged until the analytics side fills it.
  static inline std::function<void(const std::string& event, const std::string& key)> logSocialButtonClick;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnClick();
  void ShowThanksDialog();

  static void Describe(engine::Fields<SocialMediaDisappearButton> f);

 private:
  float startTime_ = 0;
};
