#pragma once
// The topmost overlay: the thank-you toast after a rewarded ad. The toast
// fades in, stays 3 s and fades out, in real time; a new call restarts it.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class OverlayUI : public engine::Component {
 public:
  static inline OverlayUI* inst = nullptr;
  engine::Ref<engine::CanvasGroup> thanksForAdsGroup;
  engine::Ref<engine::Text> thanksForAdsText;

  void Awake() override;
  void Init();
  void ShowThanksForAds(const std::string& text);
  void OnDestroy() override;

  static void Describe(engine::Fields<OverlayUI> f);
  // The last overlay made, for the bootstrap's hook.
  static inline OverlayUI* created_ = nullptr;
  // The bootstrap has run: an overlay made later initialises itself on waking.
  static inline bool initAsked_ = false;
};
