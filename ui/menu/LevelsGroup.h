/*
 * Bundles the references one tab needs so that they can be filled in together through Describe; it
 * holds no behaviour of its own.
 */
#pragma once
// One tab of the level menu: its catalogue group, the tab and the grid.
#include <vector>

#include "core/assets/SO_LevelGroup.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct LevelsGroup {
  // A raw pointer, unlike the Ref members, so nothing here tells whether the asset is still alive;
  // null until set.
  SO_LevelGroup* group = nullptr;
  std::vector<engine::Ref<engine::Graphic>> graphics;
  engine::Ref<engine::Transform> groupRoot;
  engine::Ref<engine::Object> buttonsRoot;
  engine::Ref<engine::RectTransform> buttonsContentRootT;
  engine::Ref<engine::GridLayoutGroup> buttonsGridLayout;
  engine::Ref<engine::RectTransform> notificationRectT;
  engine::Ref<engine::Text> notificationText;

  static void Describe(engine::Fields<LevelsGroup> f) {
    // A new field must be added here too, or it stays out of the described set.
    f("group", &LevelsGroup::group)("graphics", &LevelsGroup::graphics)("groupRoot", &LevelsGroup::groupRoot)(
        "buttonsRoot", &LevelsGroup::buttonsRoot)("buttonsContentRootT", &LevelsGroup::buttonsContentRootT)(
        "buttonsGridLayout", &LevelsGroup::buttonsGridLayout)("notificationRectT", &LevelsGroup::notificationRectT)(
        "notificationText", &LevelsGroup::notificationText);
  }
};
