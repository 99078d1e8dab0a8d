/*
 * Passes grab and ungrab notices on to scene events, both through Counts, so the same player
 * filter applies to each.
 */
#include "levels/wiring/GrabEventSender.h"

#include "character/ragdoll/GrabLimb.h"
#include "character/roles/SPlayer.h"
#include "engine/Registry.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(GrabEventSender);

bool GrabEventSender::Counts(const GrabLimb& grabLimb) const {
  if (!isPlayerOnly) return true;
  engine::Rigidbody* hand = grabLimb.limb.get();
  // A missing hand body counts as not the player's.
  return hand && hand->GetComponentInParent<SPlayer>() != nullptr;
}

void GrabEventSender::OnGrab(GrabLimb& grabLimb, engine::Rigidbody*) {
  if (Counts(grabLimb)) OnGrabEvent.Invoke();
}

void GrabEventSender::OnUngrab(GrabLimb& grabLimb) {
  if (Counts(grabLimb)) OnUngrabEvent.Invoke();
}
