#pragma once
// The rod of a grab handle: a touch from a body on touchMask tells its Grab.
#include "engine/Component.h"
#include "levels/props/Grab.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"


class GrabRod : public engine::Component {
 public:
  engine::Ref<Grab> grab;
  int touchMask = 0;

  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::Fields<GrabRod> f) { f("grab", &GrabRod::grab)("touchMask", &GrabRod::touchMask); }
};
