/*
 * Eases a displayed value toward a target and resizes the strip to match. SetValue only stores the
 * target and raises a flag; Update then steps the value and redraws until SmoothStep lowers the
 * flag. Awake must come first, as it records the full size that Redraw scales.
 */
#include "ui/hud/UIHealthbar.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(UIHealthbar);

void UIHealthbar::Describe(engine::Fields<UIHealthbar> f) {
  f("healthbarStrip", &UIHealthbar::healthbarStrip)("smoothTime", &UIHealthbar::smoothTime)(
      "value", &UIHealthbar::value)("targetValue", &UIHealthbar::targetValue)("percistence",
                                                                              &UIHealthbar::percistence);
}

void UIHealthbar::Awake() {
  if (auto* strip = healthbarStrip.get()) {
    startSizeDelta = strip->sizeDelta();
    stripImage = strip->gameObject()->GetComponent<engine::Image>();
  }
}

void UIHealthbar::SetValue(float v) {
  targetValue = std::clamp(v, 0.0f, 1.0f);
  calculate = true;
}

bool UIHealthbar::SmoothStep(float& value, float target, float& velocity, float smoothTime, float percistence,
                             bool& calculate) {
  if (!calculate) return false;
  if (std::fabs(target - value) < percistence) {
    calculate = false;
    return false;
  }
  const float dt = engine::Time::deltaTime();
  if (dt <= 0) return false;
  value = engine::Mathf::SmoothDamp(value, target, velocity, smoothTime * dt, INFINITY, dt);
  return true;
}

void UIHealthbar::Update() {
  if (SmoothStep(value, targetValue, smoothDamp, smoothTime, percistence, calculate)) Redraw();
}

void UIHealthbar::Redraw() {
  if (auto* strip = healthbarStrip.get()) strip->set_sizeDelta({startSizeDelta.x, value * startSizeDelta.y});
  // A half value on a strip 200 high gives 100. Below 0.01 the image is switched off; with the
  // default threshold, easing to zero ends under that limit, so no sliver remains.
  if (auto* img = stripImage.get()) img->set_enabled(value >= 0.01f);
}
