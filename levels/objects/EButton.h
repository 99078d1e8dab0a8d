/*
 * Pairs a Y value and a colour for the pressed state with the same for the unpressed one, beside
 * the sprite renderer they belong with.
 */
#pragma once
// Editor data of a floor button's look; nothing runs in play.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/render/SpriteRenderer.h"

class EButton : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> buttonTopRend;
  float buttonPressedY = 0;
  float buttonUnpressedY = 0;
  // Both colours default to white and both Y values to 0, so the states differ only once data sets
  // them.
  engine::Color pressedColor = engine::Color::white();
  engine::Color unpressedColor = engine::Color::white();

  static void Describe(engine::Fields<EButton> f) {
    f("buttonTopRend", &EButton::buttonTopRend)("buttonPressedY", &EButton::buttonPressedY)(
        "buttonUnpressedY", &EButton::buttonUnpressedY)("pressedColor", &EButton::pressedColor)(
        "unpressedColor", &EButton::unpressedColor);
  }
};
