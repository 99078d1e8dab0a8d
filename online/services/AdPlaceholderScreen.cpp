/*
 * Builds the ad screen in code, runs its countdown and reports how it ended. Open makes the canvas
 * and component, marks the screen as current and draws the first state; Update then lowers
 * secondsLeft and redraws until the time is up. The button leads to Close, which derives the
 * result from the countdown and passes it to onClosed_. The static current tells other code that
 * an ad is showing, so Close, OnDestroy and a world reset all clear it.
 */
#include "online/services/AdPlaceholderScreen.h"

#include <cmath>
#include <string>

#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/locale/Localization.h"
#include "ui/popups/CodeBuiltUI.h"

TUMBLER_COMPONENT(AdPlaceholderScreen);

namespace {
// Registers during static initialisation; without the hook, current could keep pointing at a
// screen from before the reset.
const bool kResetHook = [] {
  engine::World::OnReset([] { AdPlaceholderScreen::current = nullptr; });
  return true;
}();
}  // namespace

AdPlaceholderScreen* AdPlaceholderScreen::Open(AdKind kind, float countdownSeconds,
                                               std::function<void(bool)> onClosed) {
  engine::Canvas* canvas = CodeBuiltUI::Canvas("AdPlaceholder", SortingOrder);
  auto* screen = canvas->gameObject()->AddComponent<AdPlaceholderScreen>();
  screen->kind = kind;
  screen->secondsLeft = countdownSeconds;
  screen->onClosed_ = std::move(onClosed);
  // The backdrop is a raycast target over the whole screen: nothing below is reached.
  CodeBuiltUI::Image(canvas, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color{0.11f, 0.16f, 0.30f, 1});
  engine::Image* card = CodeBuiltUI::Image(canvas, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {860, 860},
                                           engine::Color{0.95f, 0.62f, 0.12f, 1});
  // Pointer input passes through the card to the backdrop, which stops it.
  card->raycastTarget = false;
  CodeBuiltUI::Text(card, "Title", {0, 0.55f}, {1, 1}, {0, 0}, {-40, 0}, 110, engine::Color{0.11f, 0.16f, 0.30f, 1},
                    engine::Localization::Get("AD_PLACEHOLDER_TITLE"));
  CodeBuiltUI::Text(card, "Body", {0, 0.1f}, {1, 0.55f}, {0, 0}, {-80, 0}, 54, engine::Color::white(),
                    engine::Localization::Get(kind == AdKind::Rewarded ? "AD_PLACEHOLDER_REWARDED"
                                                                       : "AD_PLACEHOLDER_INTERSTITIAL"));
  screen->countdownText = CodeBuiltUI::Text(canvas, "Countdown", {0.5f, 0}, {0.5f, 0}, {0, 260}, {900, 120}, 64,
                                            engine::Color::white(), "");
  screen->closeButton = CodeBuiltUI::Button(canvas, "Close", {1, 1}, {-110, -110}, {150, 150},
                                            engine::Color{0.85f, 0.20f, 0.20f, 1}, "X");
  // The listener holds a Ref and checks it at each click, so it does not rely on the raw pointer
  // staying valid.
  engine::Ref<AdPlaceholderScreen> self(screen);
  screen->closeButton->onClick.AddListener([self] {
    if (auto* s = self.get()) s->Close();
  });
  current = screen;
  screen->Draw();
  Log::Info(kind == AdKind::Rewarded ? "Ad placeholder: rewarded" : "Ad placeholder: interstitial");
  return screen;
}

void AdPlaceholderScreen::Draw() {
  // Rounds up, so 2.1 seconds left shows 3 and the count does not show 0 while time remains.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft)));
  if (auto* t = countdownText.get())
    t->text = countdownOver() ? "" : engine::Localization::Format("AD_PLACEHOLDER_COUNTDOWN", seconds);
  // An interstitial can be closed once its time is up; a rewarded ad at any time.
  if (auto* b = closeButton.get()) b->gameObject()->SetActive(kind == AdKind::Rewarded || countdownOver());
}

void AdPlaceholderScreen::Update() {
  // The frame that crosses zero still draws: 0.01 left minus 0.016 gives -0.006, which blanks the
  // text and shows an interstitial's button. Later frames have nothing to change.
  if (closed_ || countdownOver()) return;
  secondsLeft -= engine::Time::unscaledDeltaTime();
  Draw();
}

void AdPlaceholderScreen::Close() {
  if (closed_) return;
  // Also holds for callers other than the button, which is hidden at this point.
  if (kind == AdKind::Interstitial && !countdownOver()) return;
  closed_ = true;
  if (current == this) current = nullptr;
  const bool completed = countdownOver();
  // The callback is moved out before the object is destroyed and runs last, when current is
  // already cleared, so it may open another ad.
  auto done = std::move(onClosed_);
  engine::Object::Destroy(gameObject());
  Log::Info(completed ? "Ad placeholder closed" : "Ad placeholder closed early");
  if (done) done(completed);
}

void AdPlaceholderScreen::OnDestroy() {
  // A newer screen that has become current keeps its place.
  if (current == this) current = nullptr;
}
