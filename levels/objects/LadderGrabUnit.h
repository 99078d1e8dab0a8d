#pragma once
// The handle a player hanging off a ladder holds. It goes when the last hand
// lets go of it.
#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

class LadderGrabUnit : public engine::Component, public IGrabListener {
 public:
  void OnGrab(GrabLimb&, engine::Rigidbody*) override {}
  void OnUngrab(GrabLimb& grabLimb) override;

  static void Describe(engine::Fields<LadderGrabUnit>) {}
};
