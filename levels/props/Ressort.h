#pragma once
// A spring launcher: its plate, on a hinge, snaps up on the motor a moment
// after it is set off, then eases back and rests.
#include "engine/Component.h"
#include "engine/physics/Joint.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/SceneOperations.h"


class Ressort : public engine::Component {
 public:
  engine::Ref<engine::HingeJoint> platformJoint;
  // Scaled seconds from the touch to the launch, and from the launch to easing back.
  float ressortDelay = 0.75f;
  float springResetDelay = 1.5f;
  float motorForce = 1750;
  float motorVelocity = -450;
  bool activated = false;

  void ActivateSpring();

  static void Describe(engine::Fields<Ressort> f) {
    f("platformJoint", &Ressort::platformJoint)("ressortDelay", &Ressort::ressortDelay)(
        "springResetDelay", &Ressort::springResetDelay)("motorForce", &Ressort::motorForce)(
        "motorVelocity", &Ressort::motorVelocity);
  }
  static void Operations(engine::SceneOperations<Ressort> o) { o("ActivateSpring", &Ressort::ActivateSpring); }

 private:
  engine::Routine Launch();
  void Motor(float force, float velocity, bool on);
  engine::RoutineHandle launch_;
};
