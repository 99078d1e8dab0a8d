#pragma once
// The launch plate of a spring launcher: the player landing on it sets the
// spring off.
#include "engine/Component.h"
#include "levels/props/Ressort.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"


class RessortPlatform : public engine::Component {
 public:
  engine::Ref<Ressort> ressortRoot;
  int playerMask = 0;

  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::Fields<RessortPlatform> f) {
    f("ressortRoot", &RessortPlatform::ressortRoot)("playerMask", &RessortPlatform::playerMask);
  }
};
