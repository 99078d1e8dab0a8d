#pragma once
// One button of the dialog: its caption (already localised), its colour and
// what pressing it does (may be none).
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"

struct DialogButtonSettings {
  std::string buttonText;
  engine::Color buttonColor = engine::Color::white();
  std::function<void()> action;

  DialogButtonSettings() = default;
  DialogButtonSettings(std::string text, engine::Color color, std::function<void()> act)
      : buttonText(std::move(text)), buttonColor(color), action(std::move(act)) {}

  static void Describe(engine::Fields<DialogButtonSettings> f) {
    f("buttonText", &DialogButtonSettings::buttonText)("buttonColor", &DialogButtonSettings::buttonColor);
  }
};
