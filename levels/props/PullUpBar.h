#pragma once
// A bar to hang from, drawn as a sliced post of `height` units above its
// base; the grab collider sits at the top.
#include "engine/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"


class PullUpBar : public engine::Component {
 public:
  float height = 3;
  float colliderYOffset = 0.1f;
  bool enableBarCollider = false;
  engine::Ref<engine::SpriteRenderer> spriteRend;
  engine::Ref<engine::BoxCollider> grabCollider;

  void Awake() override;
  void Refresh();

  static void Describe(engine::Fields<PullUpBar> f) {
    f("height", &PullUpBar::height)("colliderYOffset", &PullUpBar::colliderYOffset)(
        "enableBarCollider", &PullUpBar::enableBarCollider)("spriteRend", &PullUpBar::spriteRend)(
        "grabCollider", &PullUpBar::grabCollider);
  }
};
