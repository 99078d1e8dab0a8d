#include "levels/transitions/GrabListener.h"

#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/SPController.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(GrabListener);

void GrabListener::OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) {
  isGrabed = true;
  OnGrabEvent.Invoke(&grabLimb, connectionRb);
}

void GrabListener::OnUngrab(GrabLimb& grabLimb) {
  // With two hands on the edge, letting go with one still holds it.
  SPController* owner = SPController::OwnerOf(grabLimb);
  isGrabed = owner && owner->IsHolding(transform());
  OnUngrabEvent.Invoke(&grabLimb);
}
