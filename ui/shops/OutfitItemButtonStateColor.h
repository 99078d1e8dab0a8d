/*
 * Supplies the icon and background tints from which SetButtonState picks one pair per state. The
 * values here are defaults; Describe lists each field under its name for the reflection code.
 */
#pragma once
// Icon and background colours of an item card by state.
#include "engine/Math.h"
#include "engine/Reflect.h"

struct OutfitItemButtonStateColor {
  engine::Color iconLockedColor{0.55f, 0.55f, 0.6f, 1};
  // White here and for equiped, so with the defaults only the background colour tells those two
  // states apart.
  engine::Color iconUnlockedColor = engine::Color::white();
  engine::Color iconEquipedColor = engine::Color::white();
  engine::Color backgroundLockedColor{0.78f, 0.80f, 0.84f, 1};
  engine::Color backgroundUnlockedColor{1, 1, 1, 1};
  engine::Color backgroundEquipedColor{0.62f, 0.86f, 0.55f, 1};

  static void Describe(engine::Fields<OutfitItemButtonStateColor> f) {
    f("iconLockedColor", &OutfitItemButtonStateColor::iconLockedColor)(
        "iconUnlockedColor", &OutfitItemButtonStateColor::iconUnlockedColor)(
        "iconEquipedColor", &OutfitItemButtonStateColor::iconEquipedColor)(
        "backgroundLockedColor", &OutfitItemButtonStateColor::backgroundLockedColor)(
        "backgroundUnlockedColor", &OutfitItemButtonStateColor::backgroundUnlockedColor)(
        "backgroundEquipedColor", &OutfitItemButtonStateColor::backgroundEquipedColor);
  }
};
