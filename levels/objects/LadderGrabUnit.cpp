/*
 * Letting go destroys the object unless the limb's owner still holds this transform; a limb
 * without an owner destroys it too.
 */
#include "levels/objects/LadderGrabUnit.h"

#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/SPController.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(LadderGrabUnit);

void LadderGrabUnit::OnUngrab(GrabLimb& grabLimb) {
  SPController* owner = SPController::OwnerOf(grabLimb);
  if (owner && owner->IsHolding(transform())) return;
  engine::Object::Destroy(gameObject());
}
