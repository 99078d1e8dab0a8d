/*
 * Applies the torqueInput that SController::Update has just gathered; without a controller nothing
 * happens.
 */
#include "character/control/PlayerStickmanStandIn.h"

#include "character/control/SController.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(PlayerStickmanStandIn);

void PlayerStickmanStandIn::ApplyTorque() {
  if (auto* c = controller.get()) c->ApplyTorque(c->torqueInput);
}
