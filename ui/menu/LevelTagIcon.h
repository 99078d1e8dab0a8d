#pragma once
// One tag icon of a level button: the tag, its picture and the tick that
// shows the player meets it.
#include "core/assets/LevelTag.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/RectTransform.h"

struct LevelTagIcon {
  LevelTag tag = LevelTag::NO_WEAPON;
  engine::Ref<engine::RectTransform> iconRect;
  engine::Ref<engine::Object> tick;

  static void Describe(engine::Fields<LevelTagIcon> f) {
    f("tag", &LevelTagIcon::tag)("iconRect", &LevelTagIcon::iconRect)("tick", &LevelTagIcon::tick);
  }
};
