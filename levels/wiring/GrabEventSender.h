#pragma once
// Runs scene events when a hand grabs or lets go of its object, any hand or
// the player's only.
#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"

class GrabEventSender : public engine::Component, public IGrabListener {
 public:
  bool isPlayerOnly = false;
  engine::SceneEvent OnGrabEvent;
  engine::SceneEvent OnUngrabEvent;

  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;
  bool Counts(const GrabLimb& grabLimb) const;

  static void Describe(engine::Fields<GrabEventSender> f) {
    f("isPlayerOnly", &GrabEventSender::isPlayerOnly)("OnGrabEvent", &GrabEventSender::OnGrabEvent)(
        "OnUngrabEvent", &GrabEventSender::OnUngrabEvent);
  }
};
