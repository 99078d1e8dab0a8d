#pragma once
// Keeps its limb's isGrounded flag: on while it touches a collider on one of
// the ragdoll's ground layers.
#include "engine/Component.h"
#include "engine/Reflect.h"

class LimbGroundContact : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;
  static void Describe(engine::Fields<LimbGroundContact>) {}
};
