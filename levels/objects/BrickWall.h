/*
 * Keeps references to the wall's sprite, transform and box collider beside its sizes, and names
 * all of these fields in Describe. It has no methods that apply the sizes to the referenced parts.
 */
#pragma once
// Editor data of a tiled brick wall; nothing runs in play.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/objects/IVector2.h"

class BrickWall : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Transform> mTransform;
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Vec2 tileUnitSize{1, 1};
  engine::Vec3 transformCurrentSize{1, 1, 1};
  // Whole numbers, starting at 0 by 0, while the two sizes above start at 1.
  IVector2 tileSize;

  static void Describe(engine::Fields<BrickWall> f) {
    f("spriteRenderer", &BrickWall::spriteRenderer)("mTransform", &BrickWall::mTransform)(
        "boxCollider", &BrickWall::boxCollider)("tileUnitSize", &BrickWall::tileUnitSize)(
        "transformCurrentSize", &BrickWall::transformCurrentSize)("tileSize", &BrickWall::tileSize);
  }
};
