/*
 * Waits for the game start event and then, for setup code 0, copies the level's grab mask into the
 * player's grab settings.
 */
#include "levels/wiring/PlayerCustomSetup.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/SPlayer.h"
#include "core/events/EventManager.h"
#include "engine/Registry.h"
#include "levels/events/GameStartEvent.h"

TUMBLER_COMPONENT(PlayerCustomSetup);
TUMBLER_OPERATIONS(PlayerCustomSetup);

void PlayerCustomSetup::Awake() {
  // Held weakly by the bus: gone with the scene.
  if (EventManager* bus = EventManager::instance())
    bus->AddListener(EventManager::EventDelegate<GameStartEvent>(this, &PlayerCustomSetup::OnGameStart));
}

void PlayerCustomSetup::OnGameStart(const GameStartEvent&) {
  // Other codes do nothing here, but a scene event can still call SetPlayerGrabMask whatever the
  // code.
  if (setupCodeID == 0) SetPlayerGrabMask();
}

void PlayerCustomSetup::SetPlayerGrabMask() {
  SPlayer* p = SPlayer::instance;
  SController* c = p ? p->controller.get() : nullptr;
  // Without a player, controller or physics controller the mask is silently not applied.
  if (c && c->physicsController) c->physicsController->grabSettings.grabMask = playerGrabMask;
}
