/*
 * Ties together the image, text and clickable part of one button, so that a group can keep its
 * buttons as a plain list.
 */
#pragma once
// The parts of one dialog button in the scene.
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

struct DialogButton {
  engine::Ref<engine::Image> buttonImage;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Button> buttonComponent;

  static void Describe(engine::Fields<DialogButton> f) {
    // These strings are separate from the member names, so renaming a member leaves the described
    // name unchanged.
    f("buttonImage", &DialogButton::buttonImage)("buttonText", &DialogButton::buttonText)(
        "buttonComponent", &DialogButton::buttonComponent);
  }
};
