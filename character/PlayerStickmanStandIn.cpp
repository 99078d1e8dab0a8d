/*
 * Feeds the controller's own torqueInput back into its ApplyTorque; no controller, no effect.
 */
#include "character/PlayerStickmanStandIn.h"

#include "character/SController.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(PlayerStickmanStandIn);

void PlayerStickmanStandIn::ApplyTorque() {
  if (auto* c = controller.get()) c->ApplyTorque(c->torqueInput);
}
