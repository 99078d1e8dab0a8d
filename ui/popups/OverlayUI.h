#pragma once
// The topmost overlay: the thank-you toast after a watched ad. The toast
// fades in over 1 s, stays 3 s and fades out over 1 s, all in real time; a
// new toast restarts the sequence. Made by the utility bootstrap.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class OverlayUI : public engine::Component {
 public:
  static inline OverlayUI* inst = nullptr;
  // Above the ad placeholder, so the toast shows over it.
  static constexpr int SortingOrder = 32000;

  engine::Ref<engine::CanvasGroup> thanksForAdsGroup;
  engine::Ref<engine::Text> thanksForAdsText;

  // Builds the overlay in its own persistent canvas.
  static OverlayUI* Create();
  void Init();
  void ShowThanksForAds(const std::string& text);
  void OnDestroy() override;

 private:
  engine::Routine Toast();
  engine::RoutineHandle toast_;
};
