#pragma once
// The local ad: a full-screen placeholder above every game canvas that takes
// all pointer input while it shows. It counts down in real time (so also
// while the game is paused); an interstitial's close button appears when the
// count ends, a rewarded ad's close button is there at once and closing it
// early forfeits the reward. One at a time.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "online/services/IAdMediationManager.h"

class AdPlaceholderScreen : public engine::Component {
 public:
  // Above the game's canvases and dialogs, below the thank-you overlay.
  static constexpr int SortingOrder = 30000;
  static inline AdPlaceholderScreen* current = nullptr;

  // onClosed(completed): completed when closed after the countdown.
  static AdPlaceholderScreen* Open(AdKind kind, float countdownSeconds, std::function<void(bool completed)> onClosed);

  AdKind kind = AdKind::Interstitial;
  float secondsLeft = 0;
  engine::Ref<engine::Text> countdownText;
  engine::Ref<engine::Button> closeButton;

  bool countdownOver() const { return secondsLeft <= 0; }
  // What the close button does.
  void Close();

  void Update() override;
  void OnDestroy() override;

 private:
  void Draw();
  std::function<void(bool)> onClosed_;
  bool closed_ = false;
};
