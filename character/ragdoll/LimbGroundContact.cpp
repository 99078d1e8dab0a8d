/*
 * Turns collision events into the limb's isGrounded flag, which SPController counts to decide
 * whether the figure stands.
 */
#include "character/ragdoll/LimbGroundContact.h"

#include "character/ragdoll/PUtils.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/PhysicsTypes.h"

TUMBLER_COMPONENT(LimbGroundContact);

namespace {
// The limb is looked up on the component's own object and handed back through the reference. It is
// non-null whenever the result is true, so callers may use it then without checking. Layer 8, for
// instance, needs bit 256 in the mask.
bool IsGround(const engine::Component* self, const engine::Collision& c, SPhysicsLimb*& limb) {
  limb = self->GetComponent<SPhysicsLimb>();
  if (!limb || !limb->physicsController || !c.gameObject) return false;
  return PUtils::LayerIsInLayerMask(c.gameObject->layer, limb->physicsController->groundedLayerMask);
}
}  // namespace

void LimbGroundContact::OnCollisionEnter(const engine::Collision& c) {
  SPhysicsLimb* limb = nullptr;
  if (IsGround(this, c, limb)) limb->isGrounded = true;
}

void LimbGroundContact::OnCollisionExit(const engine::Collision& c) {
  SPhysicsLimb* limb = nullptr;
  if (IsGround(this, c, limb)) limb->isGrounded = false;
}
