#pragma once
// Switches off contacts between everything under objectA and everything
// under objectB.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class DisableColliders : public engine::Component {
 public:
  engine::Ref<engine::Object> objectA, objectB;

  void Awake() override;

  static void Describe(engine::Fields<DisableColliders> f) {
    f("objectA", &DisableColliders::objectA)("objectB", &DisableColliders::objectB);
  }
};
