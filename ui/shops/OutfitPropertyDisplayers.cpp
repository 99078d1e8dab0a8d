/*
 * Turns a property's number into something visible, as text or as the width of a bar. The bar
 * takes the number as a share of its full width, optionally rounded to whole steps, and needs its
 * original width for each later resize.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Registry.h"
#include "ui/shops/OutfitBarPropertyDisplayer.h"
#include "ui/shops/OutfitTextPropertyDisplayer.h"

TUMBLER_COMPONENT(OutfitPropertyDisplayer);
TUMBLER_COMPONENT(OutfitTextPropertyDisplayer);
TUMBLER_COMPONENT(OutfitBarPropertyDisplayer);

void OutfitTextPropertyDisplayer::Describe(engine::Fields<OutfitTextPropertyDisplayer> f) {
  f("propertyName", &OutfitTextPropertyDisplayer::propertyName)(
      "propertyValueText", &OutfitTextPropertyDisplayer::propertyValueText)(
      "propertyIcon", &OutfitTextPropertyDisplayer::propertyIcon);
}

void OutfitTextPropertyDisplayer::SetPropertyValue(float v) {
  if (auto* t = propertyValueText.get()) t->text = fmt::format("{:.2f}", v);
}

void OutfitBarPropertyDisplayer::Describe(engine::Fields<OutfitBarPropertyDisplayer> f) {
  f("propertyName", &OutfitBarPropertyDisplayer::propertyName)("value", &OutfitBarPropertyDisplayer::value)(
      "separationsAmount", &OutfitBarPropertyDisplayer::separationsAmount)(
      "propertyValueRect", &OutfitBarPropertyDisplayer::propertyValueRect)("mode", &OutfitBarPropertyDisplayer::mode);
}

void OutfitBarPropertyDisplayer::SetPropertyValue(float v) {
  engine::RectTransform* bar = propertyValueRect.get();
  value = v;
  if (!bar) return;
  // The full width is read once, before the first resize. Read again each time, a 200 wide bar set
  // to 0.5 twice would go to 100 and then 50.
  if (!initialized) {
    initialized = true;
    startSizeDelta = bar->sizeDelta();
  }
  float share = v;
  if (mode == FloatPropertyDrawerMode::integer && separationsAmount > 0) {
    // Halves go to the even neighbour.
    float x = v * static_cast<float>(separationsAmount);
    float steps = std::floor(x);
    float frac = x - steps;
    // With 4 separations, 0.375 gives 1.5, which goes up to 2, and 0.625 gives 2.5, which goes
    // down to 2; both show a share of 0.5.
    if (frac > 0.5f || (frac == 0.5f && std::fmod(steps, 2.0f) != 0.0f)) steps += 1;
    share = steps / static_cast<float>(separationsAmount);
  }
  // Only the drawn share is limited; the value field keeps the number as given.
  share = std::clamp(share, 0.0f, 1.0f);
  bar->set_sizeDelta({share * startSizeDelta.x, bar->sizeDelta().y});
}
