/*
 * Holds the placement and look of one sprite, which SkinHolder::LoadSkin copies onto a new object
 * under the named limb's first child. Position, rotation and scale are therefore relative to that
 * child.
 */
#pragma once
// One plain sprite of a skin, laid on a named limb.
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/render/Sprite.h"

struct SkinItem {
  std::string parentLimbName;
  // False hides the sprite renderers on the limb's own holder while this item is laid.
  bool showParentGraphics = false;
  engine::Vec3 localPosition{0, 0, 0};
  engine::Quat localRotation = engine::Quat::identity();
  engine::Vec3 localScale{1, 1, 1};
  engine::Sprite* sprite = nullptr;
  engine::Color color = engine::Color::white();
  int sortingOrder = 0;

  static void Describe(engine::Fields<SkinItem> f) {
    f("parentLimbName", &SkinItem::parentLimbName)("showParentGraphics", &SkinItem::showParentGraphics)(
        "localPosition", &SkinItem::localPosition)("localRotation", &SkinItem::localRotation)(
        "localScale", &SkinItem::localScale)("sprite", &SkinItem::sprite)("color", &SkinItem::color)(
        "sortingOrder", &SkinItem::sortingOrder);
  }
};
