/*
 * Shows a health value as a fill sprite over a background that trails a moving target. SetValue
 * stores a clamped target and raises the calculate flag, and Update passes both to
 * UIHealthbar::SmoothStep, redrawing the fill when it returns true. Awake must record the resting
 * scales first, since the show animation and the fill width are both built from them.
 */
#include "ui/hud/WorldHealthbar.h"

#include <algorithm>

#include "core/uifx/UIUtils.h"
#include "engine/Registry.h"
#include "ui/hud/UIHealthbar.h"

TUMBLER_COMPONENT(WorldHealthbar);

void WorldHealthbar::Describe(engine::Fields<WorldHealthbar> f) {
  using W = WorldHealthbar;
  f("followTarget", &W::followTarget)("healthbarBackground", &W::healthbarBackground)(
      "followOffset", &W::followOffset)("t", &W::t)("aboveSpriteRenderer", &W::aboveSpriteRenderer)(
      "belowSpriteRenderer", &W::belowSpriteRenderer)("smoothTime", &W::smoothTime)("value", &W::value)(
      "targetValue", &W::targetValue)("percistence", &W::percistence);
}

void WorldHealthbar::Awake() {
  if (auto* b = healthbarBackground.get()) startBackgroundLocalScale = b->localScale();
  if (auto* fill = t.get()) startLocalScale = fill->localScale();
  // Hidden until the first value.
  if (!isShowed) SetSprites(false);
}

void WorldHealthbar::SetSprites(bool enabled) {
  if (auto* r = aboveSpriteRenderer.get()) r->set_enabled(enabled);
  if (auto* r = belowSpriteRenderer.get()) r->set_enabled(enabled);
}

void WorldHealthbar::SetValue(float v) {
  if (!isShowed) ShowHealthbar(true);
  // A value of 1.4 is stored as 1, so the target width stays within the starting one.
  targetValue = std::clamp(v, 0.0f, 1.0f);
  calculate = true;
}

void WorldHealthbar::SetValueHard(float v) {
  calculate = false;
  value = v;
  Redraw();
}

void WorldHealthbar::ShowHealthbar(bool show) {
  isShowed = show;
  engine::Transform* back = healthbarBackground.get();
  if (!back) return;
  engine::TweenSettings s;
  if (show) {
    SetSprites(true);
    back->set_localScale({0, 0, 0});
    s = UIUtils::AppearTweenConfig(startBackgroundLocalScale);
  } else {
    // The sprites stay enabled while the background shrinks and go off in onComplete; the Ref
    // covers a bar destroyed before then.
    s = UIUtils::AppearTweenConfig({0, 0, 0});
    engine::Ref<WorldHealthbar> self(this);
    s.onComplete.push_back([self] {
      // Shown again meanwhile: keep the sprites.
      if (auto* bar = self.get(); bar && !bar->isShowed) bar->SetSprites(false);
    });
  }
  UIUtils::instance()->StartAnimation(back, ShowDuration, s);
}

void WorldHealthbar::Redraw() {
  if (auto* fill = t.get()) fill->set_localScale({value * startLocalScale.x, startLocalScale.y, 0});
}

void WorldHealthbar::Update() {
  if (UIHealthbar::SmoothStep(value, targetValue, smoothDamp, smoothTime, percistence, calculate)) Redraw();
  engine::Transform* back = healthbarBackground.get();
  engine::Transform* target = followTarget.get();
  // Half of the fill's starting scale is taken off: a scale of (2, 0.2) moves the bar by (-1,
  // -0.1) from target plus offset.
  if (back && target) back->set_position(target->position() + followOffset - startLocalScale * 0.5f);
}
