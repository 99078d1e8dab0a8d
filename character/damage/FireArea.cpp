/*
 * Tries the controller, limb, barrel and flammable in turn for each touching collider, so one
 * touch can affect several of them. The controller and flammable may sit on an ancestor; the limb
 * and barrel must be on the collider's own object.
 */
#include "character/damage/FireArea.h"

#include "character/control/SController.h"
#include "character/damage/FlammableComponent.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "character/damage/ExplosiveBarrel.h"

TUMBLER_COMPONENT(FireArea);

void FireArea::Burn(engine::Collider* other) {
  if (!other || !enabled()) return;  // a switched-off zone (a cold flamethrower) burns nothing
  engine::Object* o = other->gameObject();
  SController* c = o->GetComponentInParent<SController>();
  // Leaves before the limb burn as well, so a spared player takes neither.
  if (!canBurnPlayer && c && c->currentInitSettings.ownerType == StickmanOwnerType::Player) return;
  if (c) c->SetBurning(fireForce);
  // Scaled by the time step: force 2 over 0.02 s adds 0.04.
  if (auto* limb = o->GetComponent<SPhysicsLimb>()) limb->AddBurnDamagePercent(engine::Time::deltaTime() * fireForce);
  if (auto* barrel = o->GetComponent<ExplosiveBarrel>()) barrel->Detonate();
  if (auto* f = o->GetComponentInParent<FlammableComponent>()) f->SetOnFire(FlammableComponent::TouchDuration);
}
