#pragma once
// Relays the grabs of its object (or the objects below it that have no
// listener of their own) as events, for the hang-climb transitions.
#include "character/control/SEvent.h"
#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

struct GrabLimb;
namespace engine {
class Rigidbody;
}

class GrabListener : public engine::Component, public IGrabListener {
 public:
  // True while any hand holds; the events still come per hand.
  bool isGrabed = false;
  SEvent<GrabLimb*, engine::Rigidbody*> OnGrabEvent;
  SEvent<GrabLimb*> OnUngrabEvent;

  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;

  static void Describe(engine::Fields<GrabListener> f) { f("isGrabed", &GrabListener::isGrabed); }
};
