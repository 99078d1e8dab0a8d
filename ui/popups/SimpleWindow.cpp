/*
 * Switches a window and its background together and remembers the state. Show drops a repeated
 * request, then switches the objects, plays the pop-in on opening and lastly calls OnShow for the
 * derived window.
 */
#include "ui/popups/SimpleWindow.h"

#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"

TUMBLER_COMPONENT(SimpleWindow);

void SimpleWindow::Describe(engine::Fields<SimpleWindow> f) {
  f("window", &SimpleWindow::window)("background", &SimpleWindow::background);
}

// The state comes from the scene, so Show(true) on a window that starts active does nothing.
void SimpleWindow::Awake() { isShown_ = window && window->gameObject()->activeSelf(); }

void SimpleWindow::ApplyShown(engine::RectTransform* w, engine::Image* bg, bool show) {
  if (bg) {
    bg->set_enabled(show);
    bg->gameObject()->SetActive(show);
  }
  if (w) w->gameObject()->SetActive(show);
}

void SimpleWindow::PopIn(engine::Transform* w) {
  if (!w) return;
  engine::Tweens::Kill(w);
  engine::Tweens::PunchScale(w, {0.1f, 0.1f, 0.1f}, 0.1f, 12, 1)->SetUpdate(true);
}

void SimpleWindow::Show(bool show) {
  auto word = [](bool b) { return b ? "True" : "False"; };
  Log::Info(std::string("Show ") + word(show) + " " + word(isShown_));
  if (show == isShown_) return;
  // Stored before OnShow runs, so an override already reads the new state.
  isShown_ = show;
  ApplyShown(window.get(), background.get(), show);
  if (show) PopIn(window ? window->transform() : nullptr);
  OnShow(show);
}
