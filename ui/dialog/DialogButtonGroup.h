#pragma once
// A row of dialog buttons in screen order: the one-button row has one, the
// two-button row two.
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "ui/dialog/DialogButton.h"

struct DialogButtonGroup {
  engine::Ref<engine::Object> groupRoot;
  std::vector<DialogButton> buttons;

  static void Describe(engine::Fields<DialogButtonGroup> f) {
    f("groupRoot", &DialogButtonGroup::groupRoot)("buttons", &DialogButtonGroup::buttons);
  }
};
