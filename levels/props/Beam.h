#pragma once
// A beam drawn as a sliced sprite: a top and a bottom collider as thick as
// the sprite's borders, and a middle one as tall as the sprite.
#include "engine/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"


class Beam : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> spriteRend;
  engine::Ref<engine::BoxCollider> topCollider, bottomCollider, middleCollider;

  void Awake() override { Refresh(); }
  void Refresh();

  static void Describe(engine::Fields<Beam> f) {
    f("spriteRend", &Beam::spriteRend)("topCollider", &Beam::topCollider)("bottomCollider", &Beam::bottomCollider)(
        "middleCollider", &Beam::middleCollider);
  }
};
